/* The peer of the transcript figure: a plain C program that prints the
   lines of a short visit of The Tovrin and ends. */
#include <stdio.h>

int main(void) {
  static const char* const lines[] = {"The Tovrin version 1.0",
                                      "What would you like, sir?",
                                      " tea",
                                      "The Tovrin gives you tea",
                                      "",
                                      "Would you like something else, sir?",
                                      "1.Yes/2.No 2",
                                      "",
                                      "The Tovrin has left."};
  for (unsigned i = 0; i < sizeof lines / sizeof lines[0]; ++i) puts(lines[i]);
  return 0;
}
