// The terminal mouse: the driver's device is the terminal's pointer, as the
// terminal reports it. The key decoder reads the reports (SGR 1006, X10
// accepted) from the keyboard's input and hands them here; this backend
// turns cells into driver units and shows the driver's cursor as an
// inverted cell through the display.
//
// Terminal capabilities used:
//   kmous (terminfo)  the terminal reports the mouse: the driver is installed
// The driver's reset switches the terminal's reporting on through
// terminal::startMouseReporting; terminal::restore switches it off at every
// ending.
#include "platform/input/terminal_mouse.h"

#include "platform/input/keyboard.h"
#include "platform/screen/display.h"
#include "platform/system/terminal.h"

// terminfo last: its capability macros (lines, columns, buttons) would clash.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#undef buttons

namespace platform::mouse {
namespace {

// Whether terminfo says the terminal sends mouse reports. Uses the entry
// ncurses already loaded; without one (the display is not the terminal)
// loads the entry of $TERM for the keyboard's terminal.
bool terminalReportsMouse() {
  if (cur_term == nullptr) {
    int error = 0;
    if (setupterm(nullptr, terminal::inputFd(), &error) != OK) return false;
  }
  const char* kmous = tigetstr(const_cast<char*>("kmous"));
  return kmous != nullptr && kmous != reinterpret_cast<char*>(-1) && *kmous != '\0';
}

void onReport(const keyboard::MouseReport& r) {
  report(8 * (r.column - 1), cellHeightUnits() * (r.row - 1), r.buttons);
}

class TerminalMouse final : public Backend {
 public:
  bool installed() override {
    if (!terminal::active()) return false;
    if (!checked_) {
      checked_ = true;
      supported_ = terminalReportsMouse();
    }
    return supported_;
  }

  void enable() override {
    keyboard::setMouseReportHandler(onReport);
    terminal::startMouseReporting();
  }

  void update() override {
    if (keyboard::Backend* keys = keyboard::backend()) keys->pump(0);
  }

  void showPointer(int column, int row) override { display::setPointerCell(column, row); }

 private:
  bool checked_ = false;
  bool supported_ = false;
};
constinit TerminalMouse terminalMouse;

}  // namespace

Backend* terminalBackend() { return &terminalMouse; }

}  // namespace platform::mouse
