// The screen model with both of its views, under any bytes, cursor moves,
// clears, row counts, mouse pointer cells and terminal sizes:
//   - the terminal display, drawn by ncurses into a real pseudo-terminal
//     whose output a real terminal emulator (libvterm) reads. After every
//     refresh each cell of the terminal must show the model's cell at the
//     view's offset (blank outside the model), inverted exactly at the
//     pointer, with the cursor at the model's cursor; the view must hold
//     the cursor and stay inside the model. Resizes come as the terminal's
//     own: the size changes and SIGWINCH arrives.
//   - the transcript, into memory. While the program only writes (bytes,
//     line ends, clears of the row's rest or the screen), the transcript
//     must be the text on an endless page that the same bytes fill by the
//     console rules: every row the cursor left, then the rest down to the
//     last row holding anything, before a clear and at the end.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/console.h"
#include "platform/screen/display.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal_display.h"
#include "platform/screen/transcript.h"
#include "platform/sound/speaker.h"
#include "platform/system/terminal.h"
#include "platform/testing/testing.h"
#include "platform/text/cp437.h"
#include "support/fuzz_support.h"

namespace {

namespace screen = platform::screen;
namespace display = platform::display;

// ---- the terminal: a pseudo-terminal on stdout, read by libvterm ----------

class Terminal {
 public:
  Terminal() {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    int slave = -1;
    fuzz::check(::openpty(&master_, &slave, nullptr, nullptr, &size) == 0);
    // The display draws on stdout, as in the program; stdin is the same
    // terminal so that nothing touches the fuzzer's own.
    fuzz::check(::dup2(slave, STDOUT_FILENO) >= 0 && ::dup2(slave, STDIN_FILENO) >= 0);
    ::close(slave);
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    reader_ = std::thread([this] { read(); });
    reader_.detach();
  }

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // The terminal changes size, as a window does: the size, then SIGWINCH.
  void resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    fuzz::check(::ioctl(STDOUT_FILENO, TIOCSWINSZ, &size) == 0);
    settle();
    vterm_set_size(vt_, rows, columns);
    // As xterm does on a resize, and libvterm does not: the scrolling
    // region is the whole screen again (the cursor stays where it is).
    vterm_input_write(vt_,
                      "\x1b"
                      "7"
                      "\x1b[r"
                      "\x1b"
                      "8",
                      7);
    ::raise(SIGWINCH);
  }

  // Everything written so far reaches the emulator: a marker the emulator
  // ignores goes out after it, and the bytes are taken up to the marker.
  void settle() {
    std::fflush(stdout);
    const std::string marker = "\x1b]7777;" + std::to_string(++markers_) + "\x07";
    fuzz::check(::write(STDOUT_FILENO, marker.data(), marker.size()) ==
                static_cast<ssize_t>(marker.size()));
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t at;
    arrived_.wait(lock, [&] { return (at = received_.find(marker)) != std::string::npos; });
    const std::string bytes = received_.substr(0, at + marker.size());
    received_.erase(0, at + marker.size());
    lock.unlock();
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  bool cell(int column, int row, uint32_t& character, bool& reversed) const {  // 0-based; out: both
    VTermScreenCell c{};
    if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &c) == 0) return false;
    character = c.chars[0] == 0 ? ' ' : c.chars[0];
    reversed = c.attrs.reverse != 0;
    return c.width == 1;
  }

  void cursor(int& column, int& row) const {  // 0-based; out: both
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    column = pos.col;
    row = pos.row;
  }

 private:
  void read() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buffer, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
  }

  int master_ = -1;
  int columns_ = 80;
  int rows_ = 25;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  uint64_t markers_ = 0;
};

Terminal& terminal() {
  static Terminal* t = [] {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    auto* made = new Terminal;
    platform::terminal::watchResize();
    display::Backend* shown = display::startTerminalDisplay(STDOUT_FILENO);
    fuzz::check(shown != nullptr);
    display::setBackend(shown);
    display::refresh();  // the terminal set up at its first size, as at start-up
    made->settle();
    return made;
  }();
  return *t;
}

// The terminal after a refresh against the model.
void checkTerminal() {
  Terminal& t = terminal();
  display::refresh();
  t.settle();
  const int firstColumn = platform::terminal::viewColumnOffset();
  const int firstRow = platform::terminal::viewRowOffset();
  const int modelRows = screen::rowCount();
  const int cursorColumn = screen::cursorColumn() - 1, cursorRow = screen::cursorRow() - 1;
  // The view holds the cursor and stays inside the model (at its top-left
  // when the terminal is larger).
  auto holds = [](int first, int position, int view, int total) {
    if (view >= total) return first == 0;
    return first >= 0 && first <= total - view && position >= first && position < first + view;
  };
  fuzz::check(holds(firstColumn, cursorColumn, t.columns(), screen::columns));
  fuzz::check(holds(firstRow, cursorRow, t.rows(), modelRows));
  for (int y = 0; y < t.rows(); ++y) {
    for (int x = 0; x < t.columns(); ++x) {
      const int column = firstColumn + x + 1, row = firstRow + y + 1;
      const bool inModel = column <= screen::columns && row <= modelRows;
      const char32_t expected =
          inModel ? platform::cp437::toUnicode(screen::cellAt(column, row)) : U' ';
      const bool pointer =
          inModel && column == display::pointerColumn() && row == display::pointerRow();
      uint32_t shown = 0;
      bool reversed = false;
      const bool narrow = t.cell(x, y, shown, reversed);
      if (!narrow || shown != expected || reversed != pointer) {
        std::fprintf(
            stderr,
            "terminal %dx%d, view at %d,%d: cell %d,%d shows U+%04X%s%s, the model U+%04X%s\n",
            t.columns(), t.rows(), firstColumn, firstRow, x, y, shown, reversed ? " inverted" : "",
            narrow ? "" : " (wide)", static_cast<unsigned>(expected), pointer ? " inverted" : "");
        fuzz::check(false);
      }
    }
  }
  int shownColumn = 0, shownRow = 0;
  t.cursor(shownColumn, shownRow);
  fuzz::check(shownColumn == cursorColumn - firstColumn && shownRow == cursorRow - firstRow);
}

// ---- the endless page of the transcript -------------------------------------

class Page {
 public:
  void put(uint8_t byte) {
    switch (byte) {
      case 7: break;
      case 8:
        if (column_ > 1) --column_;
        break;
      case 9:
        if ((column_ - 1) / 8 * 8 + 9 > 80) {
          lineFeed();
        } else {
          column_ = (column_ - 1) / 8 * 8 + 9;
        }
        break;
      case 10: lineFeed(); break;
      case 13: column_ = 1; break;
      default:
        row(line_)[static_cast<std::size_t>(column_ - 1)] = byte;
        if (++column_ > 80) lineFeed();
    }
  }
  void clearToEndOfRow() {
    for (int c = column_; c <= 80; ++c) row(line_)[static_cast<std::size_t>(c - 1)] = ' ';
  }
  // The text of the rows left, then of the rest down to the last that holds
  // anything; the page starts again empty.
  std::string takeText() {
    std::size_t last = left_;
    for (std::size_t i = left_; i < lines_.size(); ++i) {
      if (!trimmed(lines_[i]).empty()) last = i + 1;
    }
    std::string text;
    for (std::size_t i = 0; i < last; ++i) text += trimmed(row(i)) + "\n";
    *this = Page{};
    return text;
  }

 private:
  using Row = std::array<uint8_t, 80>;
  Row& row(std::size_t i) {
    while (lines_.size() <= i) lines_.push_back(blankRow());
    return lines_[i];
  }
  static Row blankRow() {
    Row r;
    r.fill(' ');
    return r;
  }
  static std::string trimmed(const Row& r) {
    std::size_t end = r.size();
    while (end > 0 && r[end - 1] == ' ') --end;
    std::string text;
    for (std::size_t i = 0; i < end; ++i) platform::cp437::appendUtf8(text, r[i]);
    return text;
  }
  void lineFeed() {
    ++line_;
    left_ = line_;
    column_ = 1;
  }

  std::vector<Row> lines_;
  std::size_t line_ = 0;
  std::size_t left_ = 0;  // rows the cursor has left
  int column_ = 1;
};

class Transcript {
 public:
  Transcript() : file_(open_memstream(&buffer_, &size_)), transcript_(file_) {}
  ~Transcript() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::string finished() {
    transcript_.stop();
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
  platform::display::Transcript transcript_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Terminal& t = terminal();
  fuzz::Input in(data, size);
  platform::testing::resetScreen();
  platform::console::connect();  // a flush refreshes the display, as at start-up
  display::setPointerCell(0, 0);
  platform::speaker::setBackend(nullptr);
  t.resize(1 + in.byte() % 160, 1 + in.byte() % 60);
  display::invalidate();

  Page page;
  std::string pageText;
  bool onlyWriting = true;  // the page follows only writes and clears
  Transcript transcript;
  for (int steps = 0; in.more() && steps < 64; ++steps) {
    const uint8_t op = in.byte();
    switch (op % 12) {
      case 0:
      case 1: {
        const std::string text = in.text();
        screen::write(text.c_str());
        for (const char c : text) page.put(static_cast<uint8_t>(c));
        break;
      }
      case 2: {
        const uint8_t byte = in.byte();
        screen::put(byte);
        page.put(byte);
        break;
      }
      case 3:
        screen::endLine();
        page.put('\n');
        break;
      case 4:
        screen::setCursor(in.byte() % 84, in.byte() % 33);
        onlyWriting = false;
        break;
      case 5:
        screen::clearToEndOfRow();
        page.clearToEndOfRow();
        break;
      case 6:
        screen::clear();
        pageText += page.takeText();
        break;
      case 7:
        screen::setRowCount(op & 0x80 ? 30 : 25);
        onlyWriting = false;
        break;
      case 8: display::setPointerCell(in.byte() % 84, in.byte() % 33); break;
      case 9:
        t.resize(1 + in.byte() % 160, 1 + in.byte() % 60);
        display::invalidate();
        break;
      default: checkTerminal(); break;
    }
  }
  checkTerminal();
  const std::string text = transcript.finished();
  if (onlyWriting) fuzz::check(text == pageText + page.takeText());
  return 0;
}
