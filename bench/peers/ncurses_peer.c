/* The peer of the terminal figures: a minimal ncurses program. Alone, it
   starts, draws the first two lines of The Tovrin and waits for a key (the
   first screen). With the argument "visit" it plays the whole short visit
   as The Tovrin does: the typed answer echoed, the next lines, the answer
   to the question, a key, then the ending and the final rows printed on
   the normal screen. */
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "visit_lines.h"

static int row = 2;

/* Reads keys, echoing them, up to Enter. */
static void readLine(void) {
  move(row, 1);
  refresh();
  for (int key = getch(); key != '\r' && key != '\n' && key != ERR; key = getch()) {
    addch((chtype)key);
    refresh();
  }
  ++row;
}

static void line(const char* text) {
  mvaddstr(row++, 0, text);
  refresh();
}

int main(int argc, char** argv) {
  setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  nonl();
  mvaddstr(0, 0, "The Tovrin version 1.0");
  mvaddstr(1, 0, "What would you like, sir?");
  move(2, 1);
  refresh();
  if (argc < 2 || strcmp(argv[1], "visit") != 0) {
    getch();
    endwin();
    return 0;
  }
  readLine();
  line("The Tovrin gives you tea");
  ++row;
  line("Would you like something else, sir?");
  mvaddstr(row, 0, "1.Yes/2.No ");
  refresh();
  addch((chtype)getch());
  refresh();
  getch();
  row += 2;
  line("The Tovrin has left.");
  getch();
  endwin();
  for (unsigned i = 0; i < sizeof visitLines / sizeof visitLines[0]; ++i) puts(visitLines[i]);
  return 0;
}
