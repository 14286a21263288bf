// The controlling terminal's settings, raw mode and resize signal.
//
// Control sequences this file writes to the terminal:
//   ESC [ ? 1000 l   X10/normal mouse reporting off
//   ESC [ ? 1002 l   button-event mouse reporting off
//   ESC [ ? 1003 l   any-event mouse reporting off
//   ESC [ ? 1006 l   SGR mouse report format off
// (plus the display's leave text, see terminal_display.cpp).
#include "platform/system/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform::terminal {
namespace {

constexpr char mouseOff[] = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l";

struct SavedSettings {
  int fd = -1;
  termios settings{};
};

struct TerminalState {
  // Read by signal handlers: every value is complete before the count or
  // flag that publishes it is set.
  SavedSettings saved[2];
  std::atomic<int> savedCount{0};
  int inputFd = -1;
  int outputFd = -1;
  std::atomic<bool> raw{false};
  char leaveText[256] = {};
  std::atomic<int> leaveLength{0};
  int resizePipe[2] = {-1, -1};
  std::atomic<bool> resized{false};
  std::atomic<int> resizeCount{0};
  int viewColumnOffset = 0;
  int viewRowOffset = 0;
};
TerminalState state;

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

bool sameDevice(int a, int b) {
  struct stat sa{}, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev && sa.st_ino == sb.st_ino;
}

void onResize(int) {
  const int saved = errno;
  state.resized.store(true);
  state.resizeCount.fetch_add(1);
  const char byte = 1;
  if (::write(state.resizePipe[1], &byte, 1) < 0) {
  }  // a full pipe already says it
  errno = saved;
}

}  // namespace

bool active() { return state.raw.load(); }

void sendControl(std::string_view bytes) {
  if (!active()) return;
  writeAll(state.outputFd, bytes.data(), bytes.size());
}

void saveSettings(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  const int count = state.savedCount.load();
  for (int i = 0; i < count; ++i) {
    if (sameDevice(fd, state.saved[i].fd)) return;  // its first settings are the ones to restore
  }
  if (count == 2) return;
  state.saved[count] = {fd, t};
  state.savedCount.store(count + 1);
}

namespace {
// Raw input on top of whatever output settings t has.
void makeRaw(termios& t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK | INPCK);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}
}  // namespace

bool enterRaw(int inputFd, int outputFd) {
  if (state.raw.load()) return true;
  termios t{};
  if (tcgetattr(inputFd, &t) != 0) return false;
  saveSettings(inputFd);
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  makeRaw(t);
  if (tcsetattr(inputFd, TCSADRAIN, &t) != 0) return false;
  state.raw.store(true);
  return true;
}

void reapplyRaw() {
  termios t{};
  if (!state.raw.load() || tcgetattr(state.inputFd, &t) != 0) return;
  makeRaw(t);
  tcsetattr(state.inputFd, TCSADRAIN, &t);
}

namespace {
void putSettingsBack(int when) {
  const int count = state.savedCount.load();
  for (int i = 0; i < count; ++i) {
    while (tcsetattr(state.saved[i].fd, when, &state.saved[i].settings) != 0 && errno == EINTR) {
    }
  }
}
}  // namespace

void restore() {
  if (state.raw.exchange(false)) writeAll(state.outputFd, mouseOff, sizeof mouseOff - 1);
  putSettingsBack(TCSADRAIN);
}

void restoreFromSignal() {
  const int length = state.leaveLength.exchange(0);
  const bool wasRaw = state.raw.exchange(false);
  if (length > 0) writeAll(state.outputFd >= 0 ? state.outputFd : STDOUT_FILENO, state.leaveText,
                           static_cast<std::size_t>(length));
  if (wasRaw) writeAll(state.outputFd, mouseOff, sizeof mouseOff - 1);
  putSettingsBack(TCSANOW);
}

void setLeaveText(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), sizeof state.leaveText - 1);
  state.leaveLength.store(0);
  if (length > 0) std::memcpy(state.leaveText, bytes.data(), length);
  state.leaveLength.store(static_cast<int>(length));
}

int inputFd() { return active() ? state.inputFd : -1; }
int outputFd() { return active() ? state.outputFd : -1; }

void watchResize() {
  if (state.resizePipe[0] >= 0) return;
  if (pipe2(state.resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    state.resizePipe[0] = state.resizePipe[1] = -1;
    return;
  }
  struct sigaction action{};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

int resizeFd() { return state.resizePipe[0]; }

bool takeResize() {
  if (!state.resized.exchange(false)) return false;
  char drain[64];
  while (state.resizePipe[0] >= 0 && ::read(state.resizePipe[0], drain, sizeof drain) > 0) {
  }
  return true;
}

int resizeCount() { return state.resizeCount.load(); }

void setViewOffset(int columns, int rows) {
  state.viewColumnOffset = columns;
  state.viewRowOffset = rows;
}

int viewColumnOffset() { return state.viewColumnOffset; }
int viewRowOffset() { return state.viewRowOffset; }

}  // namespace platform::terminal
