// The terminal display, on the terminal it is given. The model is drawn
// with absolute positions into an ncurses window the size of the terminal
// and ncurses sends the difference; the terminal never wraps or scrolls by
// itself (ncurses writes the bottom-right cell without scrolling, and
// nothing is written past a row's end). A terminal larger than the model
// shows it at its top-left; a smaller one shows the part that holds the
// cursor, moving only as far as the cursor needs. A resize (SIGWINCH)
// redraws the whole terminal at the next refresh; the keyboard forces one
// as soon as the signal comes. A continue after a stop (SIGTSTP) is news of
// the same kind: the terminal module has put the alternate screen back,
// and everything is redrawn.
//
// Terminal capabilities and sequences used (through ncurses and terminfo):
//   smcup / rmcup   enter and leave the alternate screen (ncurses at start;
//                   rmcup at the end, from a fatal signal and a stop,
//                   smcup again at the continue)
//   cup             absolute cursor moves (ncurses)
//   cnorm           the cursor shown normally (ncurses curs_set; at the
//                   end, from a fatal signal and a stop)
//   rev / sgr0      the inverted pointer cell and back to normal attributes
//   ich / smir/rmir how ncurses writes the bottom-right cell without scrolling
//   el / ed / clear ncurses' clearing while it optimises the output
// The mouse reporting sequences are the terminal module's.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/screen.h"
#include "platform/screen/terminal_display.h"
#include "platform/system/process.h"
#include "platform/system/terminal.h"
#include "platform/text/cp437.h"

namespace platform::display {
namespace {

// UTF-8 output is needed for the CP437 glyphs; only the character type
// category is changed, so number formatting stays as the C library's.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// The first of a row or column range of length view that holds position
// (0-based) out of total, moving from the old first only as far as needed.
int follow(int old, int position, int view, int total) {
  if (view >= total) return 0;
  if (position < old) old = position;
  if (position >= old + view) old = position - view + 1;
  return std::clamp(old, 0, total - view);
}

class TerminalDisplay final : public Backend {
 public:
  bool start(int fd) {
    useUtf8Characters();
    fd_ = fd;
    if (!openOutput()) return false;
    const char* term = std::getenv("TERM");
    screen_ = newterm(term != nullptr && *term != '\0' ? term : "xterm", output_, stdin);
    if (screen_ == nullptr) {
      closeOutput();
      return false;
    }
    if (capability("cup").empty()) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      closeOutput();
      return false;
    }
    noecho();
    nonl();
    if (terminal::active()) raw();
    terminal::reapplyRaw();  // ncurses starts in its own mode: the keyboard's raw mode wins
    def_prog_mode();
    typeahead(-1);  // never cut a redraw short because keys are waiting
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    leave_ = capability("rmcup") + capability("cnorm") + capability("sgr0");
    terminal::setScreenTexts(fd_, leave_, capability("smcup"));
    // A new window is all blanks, which is what the model's blank cells draw,
    // so the first refresh draws only the cells that hold something.
    std::memset(drawn_, ' ', sizeof drawn_);
    drawnPointerColumn_ = drawnPointerRow_ = 0;
    firstColumn_ = firstRow_ = 0;
    drawnRows_ = screen::rowCount();
    windowValid_ = true;
    started_ = true;
    return true;
  }

  // Draws the cells that differ from what the window holds, then lets
  // ncurses send the difference to the terminal.
  void refresh() override {
    if (!started_) return;
    followTerminalSize();
    const int modelRows = screen::rowCount();
    const int cursorColumn = screen::cursorColumn() - 1;
    const int cursorRow = screen::cursorRow() - 1;
    const int firstColumn = follow(firstColumn_, cursorColumn, COLS, screen::columns);
    const int firstRow = follow(firstRow_, cursorRow, LINES, modelRows);
    if (firstColumn != firstColumn_ || firstRow != firstRow_ || modelRows != drawnRows_)
      windowValid_ = false;
    firstColumn_ = firstColumn;
    firstRow_ = firstRow;
    drawnRows_ = modelRows;
    terminal::setViewOffset(firstColumn_, firstRow_);
    for (int y = 0; y < LINES; ++y) drawRow(y, modelRows);
    drawnPointerColumn_ = pointerColumn();
    drawnPointerRow_ = pointerRow();
    windowValid_ = true;
    move(cursorRow - firstRow_, cursorColumn - firstColumn_);
    curs_set(1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  bool cursorMayWait() const override { return true; }

  // Leaves the alternate screen, puts the terminal settings back, then
  // prints the final screen's rows down to the cursor on the normal screen
  // in one write. ncurses is let go without endwin: its way out would write
  // and set the terminal modes it saved, which the terminal module sets
  // again; the way out written here is the one the signals write.
  void stop() override {
    if (!started_) return;
    started_ = false;
    terminal::setScreenTexts(fd_, {}, {});
    delscreen(screen_);
    screen_ = nullptr;
    closeOutput();
    terminal::restore(leave_);
    int last = screen::cursorRow();
    if (screen::cursorColumn() == 1 && screen::rowText(last).empty()) --last;
    std::string rows;
    for (int r = 1; r <= last; ++r) {
      rows += screen::rowText(r);
      rows += '\n';
    }
    const bool standardOutput = fd_ == STDOUT_FILENO;
    if (standardOutput) std::fflush(stdout);
    for (std::size_t done = 0; done < rows.size();) {
      const ssize_t n = ::write(fd_, rows.data() + done, rows.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else {
        if (standardOutput) process::standardOutputFailed(errno);
        return;
      }
    }
  }

 private:
  // ncurses writes through a stream: stdout itself, or one of the display's
  // own on a copy of fd, closed when ncurses has let it go.
  bool openOutput() {
    if (fd_ == STDOUT_FILENO) {
      output_ = stdout;
      return true;
    }
    const int copy = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    output_ = copy >= 0 ? fdopen(copy, "w") : nullptr;
    if (output_ == nullptr && copy >= 0) ::close(copy);
    return output_ != nullptr;
  }

  void closeOutput() {
    if (output_ != nullptr && output_ != stdout) std::fclose(output_);
    output_ = nullptr;
  }

  // A resize redraws everything: the terminal may have lost what it showed
  // on the way, even when the size ends where it was.
  void followTerminalSize() {
    const int resizes = terminal::resizeCount();
    if (resizes == seenResizes_) return;
    seenResizes_ = resizes;
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    windowValid_ = false;
  }

  // One window row: the model's glyphs (inverted under the pointer), blanks
  // outside the model. Only cells that differ from what the window holds are
  // drawn; a row the pointer neither is on nor was on is compared whole.
  void drawRow(int y, int modelRows) {
    const int row = firstRow_ + y + 1;
    if (row > modelRows) {
      if (windowValid_) return;  // blanks outside the model stay blank
      for (int x = 0; x < COLS; ++x) drawGlyph(x, y, ' ', false);
      return;
    }
    const uint8_t* cells = screen::rowCells(row);
    uint8_t* drawn = drawn_[row - 1];
    const bool pointerHere = row == pointerRow() || row == drawnPointerRow_;
    if (windowValid_ && !pointerHere && std::memcmp(cells, drawn, screen::columns) == 0) return;
    for (int x = 0; x < COLS; ++x) {
      const int column = firstColumn_ + x + 1;
      if (column > screen::columns) {
        if (!windowValid_) drawGlyph(x, y, ' ', false);
        continue;
      }
      const uint8_t byte = cells[column - 1];
      const bool pointer = column == pointerColumn() && row == pointerRow();
      const bool wasPointer = column == drawnPointerColumn_ && row == drawnPointerRow_;
      if (windowValid_ && drawn[column - 1] == byte && pointer == wasPointer) continue;
      drawn[column - 1] = byte;
      drawGlyph(x, y, byte, pointer);
    }
  }

  void drawGlyph(int x, int y, uint8_t byte, bool inverted) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437::toUnicode(byte)), 0};
    cchar_t cell;
    setcchar(&cell, glyph, inverted ? A_REVERSE : A_NORMAL, 0, nullptr);
    mvadd_wch(y, x, &cell);  // ERR in the bottom-right cell is expected: the cell is stored
  }

  int fd_ = STDOUT_FILENO;  // the terminal drawn on
  std::FILE* output_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool started_ = false;
  std::string leave_;  // the way out of the screen: rmcup, cnorm, sgr0
  int seenResizes_ = 0;
  int firstColumn_ = 0;
  int firstRow_ = 0;
  // What the window holds: the model's bytes and the inverted pointer cell
  // for the view's offsets and row count. Invalid after a resize or a move
  // of the view, which redraw everything.
  uint8_t drawn_[screen::maxRows][screen::columns] = {};
  int drawnPointerColumn_ = 0;
  int drawnPointerRow_ = 0;
  bool windowValid_ = false;
  int drawnRows_ = 0;
};
TerminalDisplay terminalDisplay;

}  // namespace

Backend* startTerminalDisplay(int fd) {
  return terminalDisplay.start(fd) ? &terminalDisplay : nullptr;
}

}  // namespace platform::display
