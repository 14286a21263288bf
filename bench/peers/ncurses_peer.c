/* The peer of the terminal start-up figure: a minimal ncurses program that
   starts, draws the first two lines of The Tovrin and waits for a key. */
#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "The Tovrin version 1.0");
  mvaddstr(1, 0, "What would you like, sir?");
  move(2, 1);
  refresh();
  getch();
  endwin();
  return 0;
}
