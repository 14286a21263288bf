/* The peer of the transcript figure: a plain C program that prints the
   lines of a short visit of The Tovrin and ends. */
#include <stdio.h>

#include "visit_lines.h"

int main(void) {
  for (unsigned i = 0; i < sizeof visitLines / sizeof visitLines[0]; ++i) puts(visitLines[i]);
  return 0;
}
