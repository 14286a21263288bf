// The controlling terminal's settings, raw mode, mouse reporting, resize
// signal, and the hand-back and take-back around a stop.
//
// Control sequences this file writes to the terminal:
//   ESC [ ? 1003 h   any-event mouse reporting: presses, releases, motion
//   ESC [ ? 1006 h   SGR mouse report format (no coordinate limit)
//   ESC [ ? 1000 l   X10/normal mouse reporting off
//   ESC [ ? 1002 l   button-event mouse reporting off
//   ESC [ ? 1003 l   any-event mouse reporting off
//   ESC [ ? 1006 l   SGR mouse report format off
//   ESC [ ? u        the keyboard protocol's query (answer CSI ? flags u)
//   ESC [ c          primary device attributes (answer CSI ? ... c)
//   ESC [ > 1 u      push the keyboard mode "disambiguate escape codes"
//   ESC [ < u        pop it
// (plus the display's leave and enter texts, see terminal_display.cpp).
// The off sequences go out only after the on ones did, so a terminal that
// never reported the mouse (TERM=dumb, an unknown type) gets none.
#include "platform/system/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/input/key_decoder.h"
#include "platform/system/clock.h"

namespace platform::terminal {
namespace {

constexpr char mouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char mouseOff[] = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l";
constexpr char keyboardQuery[] = "\x1b[?u\x1b[c";
constexpr char keyboardPush[] = "\x1b[>1u";
constexpr char keyboardPop[] = "\x1b[<u";
// How long an ending waits for the answers still on their way.
constexpr int answerWaitMs = 100;

struct SavedSettings {
  int fd = -1;
  termios settings{};  // before the program changed anything
  termios program{};   // the program's own, kept at a stop
  bool programKept = false;
};

// A control text that a signal handler may write: complete before its
// length publishes it.
struct SignalText {
  char bytes[256] = {};
  std::atomic<int> length{0};

  void set(std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof bytes - 1);
    length.store(0);
    if (n > 0) std::memcpy(bytes, text.data(), n);
    length.store(static_cast<int>(n));
  }
};

struct TerminalState {
  // Read by signal handlers: every value is complete before the count or
  // flag that publishes it is set.
  SavedSettings saved[2];
  std::atomic<int> savedCount{0};
  int inputFd = -1;
  int outputFd = -1;
  std::atomic<bool> raw{false};
  std::atomic<bool> mouseOn{false};
  std::atomic<bool> keyboardPushed{false};
  bool settingsBack = false;  // restore() put them back, and nothing changed them since
  bool queried = false;       // the queries went out
  bool answered = false;      // the attributes came back
  SignalText leaveText;
  SignalText enterText;
  std::atomic<int> screenFd{STDOUT_FILENO};  // where the two texts go
  // Set by a hand-back until the take-back: what was undone.
  std::atomic<bool> handedBack{false};
  bool screenLeft = false;
  bool mouseWasOn = false;
  bool keyboardWasPushed = false;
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
  struct stat sa {
  }, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev &&
         sa.st_ino == sb.st_ino;
}

void writeText(int fd, const SignalText& text) {
  const int length = text.length.load();
  if (length > 0) writeAll(fd, text.bytes, static_cast<std::size_t>(length));
}

// The news of a resize (or of a continue, which needs the same redraw):
// counted, and a byte in the pipe wakes any wait.
void noteResize() {
  const int saved = errno;
  state.resized.store(true);
  state.resizeCount.fetch_add(1);
  const char byte = 1;
  if (::write(state.resizePipe[1], &byte, 1) < 0) {
  }  // a full pipe already says it
  errno = saved;
}

void onResize(int) { noteResize(); }

// Writes the sequence that switches something on and notes it, with the
// signals held meanwhile: a stop or an ending between the two would
// otherwise leave it on after the hand-back.
void switchOn(const char* sequence, std::size_t length, std::atomic<bool>& on) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  writeAll(state.outputFd, sequence, length);
  on.store(true);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

bool active() { return state.raw.load(); }

void startMouseReporting() {
  if (!active()) return;
  switchOn(mouseOn, sizeof mouseOn - 1, state.mouseOn);
}

void queryKeyboard() {
  if (!active() || state.queried) return;
  writeAll(state.outputFd, keyboardQuery, sizeof keyboardQuery - 1);
  state.queried = true;
}

void answered() { state.answered = true; }

void pushKeyboardMode() {
  if (!active() || state.keyboardPushed.load()) return;
  switchOn(keyboardPush, sizeof keyboardPush - 1, state.keyboardPushed);
}

bool saveSettings(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  const int count = state.savedCount.load();
  // A terminal saved already keeps its first settings: those are restored.
  for (int i = 0; i < count; ++i) {
    if (sameDevice(fd, state.saved[i].fd)) return true;
  }
  if (count == 2) return true;
  state.saved[count] = {fd, t};
  state.savedCount.store(count + 1);
  return true;
}

int keyboardTerminalOutput() {
  if (isatty(STDIN_FILENO) != 1) return -1;
  if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_RDWR) return STDIN_FILENO;
  // Opened read-only (`< /dev/tty`): the same terminal again, if it is ours.
  const pid_t session = getsid(0);
  if (session < 0 || tcgetsid(STDIN_FILENO) != session) return -1;
  return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

namespace {
// Raw input on top of whatever output settings t has.
void makeRaw(termios& t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK | INPCK);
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
  state.settingsBack = false;
  if (tcsetattr(inputFd, TCSADRAIN, &t) != 0) return false;
  state.raw.store(true);
  return true;
}

void reapplyRaw() {
  state.settingsBack = false;  // the display's library changes them meanwhile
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

// Mouse reporting off, when it is on; true when it was.
bool switchMouseOff() {
  if (!state.mouseOn.exchange(false)) return false;
  writeAll(state.outputFd, mouseOff, sizeof mouseOff - 1);
  return true;
}

// The keyboard mode popped, when it was pushed; true when it was. The
// terminal keeps a stack of modes for each screen: the pop goes out before
// the screen is left.
bool popMode() {
  if (!state.keyboardPushed.exchange(false)) return false;
  writeAll(state.outputFd, keyboardPop, sizeof keyboardPop - 1);
  return true;
}

// Answers to the queries that have not come yet would be read by the shell
// after the program: they are read here, up to the attributes, for at most
// answerWaitMs. Keys typed meanwhile go with them.
void readOutstandingAnswers() {
  if (!state.queried || state.answered || !state.raw.load()) return;
  state.answered = true;
  keyboard::KeyDecoder decoder;
  const int64_t endMs = clock::nowMs() + answerWaitMs;
  for (;;) {
    const int64_t leftMs = endMs - clock::nowMs();
    pollfd p{state.inputFd, POLLIN, 0};
    if (leftMs <= 0 || poll(&p, 1, static_cast<int>(leftMs)) <= 0 || (p.revents & POLLIN) == 0)
      return;
    uint8_t bytes[256];
    const ssize_t n = ::read(state.inputFd, bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) decoder.add(bytes[i], 0);
    while (decoder.hasEvent()) {
      if (decoder.takeEvent().kind == keyboard::KeyEvent::Kind::attributesAnswer) return;
    }
  }
}
}  // namespace

void restore(std::string_view leave) {
  std::string out;
  if (state.keyboardPushed.exchange(false)) out += keyboardPop;
  out += leave;
  if (state.mouseOn.exchange(false)) out += mouseOff;
  if (!out.empty())
    writeAll(state.outputFd >= 0 ? state.outputFd : state.screenFd.load(), out.data(), out.size());
  readOutstandingAnswers();
  state.raw.store(false);
  if (state.settingsBack) return;
  putSettingsBack(TCSADRAIN);
  state.settingsBack = true;
}

void setScreenTexts(int fd, std::string_view leave, std::string_view enter) {
  state.screenFd.store(fd);
  state.leaveText.set(leave);
  state.enterText.set(enter);
}

void restoreFromSignal() {
  popMode();
  writeText(state.screenFd.load(), state.leaveText);
  state.leaveText.length.store(0);
  switchMouseOff();
  state.raw.store(false);
  putSettingsBack(TCSANOW);
}

void handBackFromSignal() {
  if (state.handedBack.load()) return;
  const int count = state.savedCount.load();
  for (int i = 0; i < count; ++i) {
    SavedSettings& s = state.saved[i];
    s.programKept = tcgetattr(s.fd, &s.program) == 0;
  }
  state.keyboardWasPushed = popMode();
  state.screenLeft = state.leaveText.length.load() > 0;
  writeText(state.screenFd.load(), state.leaveText);
  state.mouseWasOn = switchMouseOff();
  putSettingsBack(TCSANOW);
  state.handedBack.store(true);
}

void takeBackFromSignal() {
  if (state.handedBack.exchange(false)) {
    // Settings first: continued in the background, the process stops here
    // again (SIGTTOU) until it is in the foreground, before it writes.
    const int count = state.savedCount.load();
    for (int i = 0; i < count; ++i) {
      const SavedSettings& s = state.saved[i];
      if (!s.programKept) continue;
      while (tcsetattr(s.fd, TCSANOW, &s.program) != 0 && errno == EINTR) {
      }
    }
    if (state.screenLeft) writeText(state.screenFd.load(), state.enterText);
    if (state.mouseWasOn && state.raw.load()) {
      writeAll(state.outputFd, mouseOn, sizeof mouseOn - 1);
      state.mouseOn.store(true);
    }
    if (state.keyboardWasPushed && state.raw.load()) {
      writeAll(state.outputFd, keyboardPush, sizeof keyboardPush - 1);
      state.keyboardPushed.store(true);
    }
  }
  if (state.resizePipe[1] >= 0) noteResize();
}

int inputFd() { return active() ? state.inputFd : -1; }
int outputFd() { return active() ? state.outputFd : -1; }

void watchResize() {
  if (state.resizePipe[0] >= 0) return;
  if (pipe2(state.resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    state.resizePipe[0] = state.resizePipe[1] = -1;
    return;
  }
  struct sigaction action {};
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
