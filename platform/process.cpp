// Process endings.
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/display.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform::process {
namespace {

struct ProcessState {
  void (*exitObserver)(int) = nullptr;
};
ProcessState state;

[[noreturn]] void dieBySigint() {
  std::fflush(nullptr);
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(130);
}

}  // namespace

void shutdown() {
  speaker::toneOff();
  display::stop();
}

void exit(int code) {
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(code);
  std::exit(code & 0xFF);
}

void systemBreak() {
  screen::write("^C");
  screen::endLine();
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySigint();
}

void inputEnded() {
  shutdown();
  static const char message[] = "tovrin: the keyboard input has ended\n";
  if (::write(STDERR_FILENO, message, sizeof message - 1) < 0) {
  }
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySigint();
}

void setExitObserver(void (*observer)(int)) { state.exitObserver = observer; }

}  // namespace platform::process
