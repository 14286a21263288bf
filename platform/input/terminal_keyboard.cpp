// The terminal keyboard: raw bytes from the terminal through the key decoder.
// The terminal's answers to the start-up queries come the same way: the
// keyboard protocol's answer pushes the terminal's keyboard mode.
// The decoder is told the time of each byte and is asked to settle a pending
// Esc only after poll() has seen the input idle for the Esc delay, so a
// sequence split across reads is never taken apart. Looks without waiting
// that follow an idle look within 10 us answer from it, so a key test in a
// tight loop does not make a system call each time.
#include "platform/input/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/input/key_decoder.h"
#include "platform/screen/display.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/system/standard_output.h"
#include "platform/system/terminal.h"

namespace platform::keyboard {
namespace {

class TerminalKeyboard final : public Backend {
 public:
  int fd = -1;

  void pump(int timeoutMs) override {
    if (timeoutMs == 0 && answeredByLastLook()) return;
    const int64_t startMs = clock::nowMs();
    for (;;) {
      if (deliver()) return;
      const int64_t nowMs = clock::nowMs();
      int64_t waitMs = timeoutMs < 0 ? -1 : std::max<int64_t>(0, startMs + timeoutMs - nowMs);
      if (decoder_.pending()) {
        const int64_t escMs = std::max<int64_t>(0, decoder_.deadlineMs() - nowMs);
        waitMs = waitMs < 0 ? escMs : std::min(waitMs, escMs);
      }
      const bool gotInput = waitOnce(static_cast<int>(std::min<int64_t>(waitMs, 1 << 30)));
      if (!gotInput) decoder_.timeout(clock::nowMs());
      if (deliver()) return;
      if (timeoutMs == 0) {
        idleLookUs_ = gotInput ? noLook : clock::nowUs();
        return;
      }
      if (timeoutMs > 0 && clock::nowMs() - startMs >= timeoutMs) return;
    }
  }

  int watchFd() const override { return fd; }

 private:
  static constexpr int64_t noLook = INT64_MIN;
  static constexpr int64_t lookGapUs = 10;

  // A look without waiting that comes less than lookGapUs after one that
  // found the input idle answers "nothing" from that look. A program that
  // tests for a key in a tight loop (a game loop) then makes a system call
  // only every lookGapUs, and sees a key at most that much later. A pending
  // Esc is never answered this way: its delay is counted by the looks.
  bool answeredByLastLook() const {
    if (idleLookUs_ == noLook || decoder_.pending() || clock::isVirtual()) return false;
    return clock::nowUs() - idleLookUs_ < lookGapUs;
  }

  // One poll on the terminal and the resize signal, after what the
  // standard output holds has gone out. Returns true when bytes of the
  // terminal were read (the input was not idle).
  bool waitOnce(int waitMs) {
    standard_output::release();
    pollfd fds[2] = {{fd, POLLIN, 0}, {terminal::resizeFd(), POLLIN, 0}};
    const nfds_t nfds = fds[1].fd >= 0 ? 2 : 1;
    const int ready = poll(fds, nfds, waitMs);
    if (ready < 0) return errno == EINTR;  // a signal: not idle, look again
    if (nfds == 2 && (fds[1].revents & POLLIN) != 0 && terminal::takeResize()) {
      display::invalidate();
      display::refresh();
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
      return ready > 0 && fds[0].revents != 0;
    uint8_t bytes[256];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) process::inputEnded();  // the terminal has gone
    idleLookUs_ = noLook;
    const int64_t nowMs = clock::nowMs();
    for (ssize_t i = 0; i < n; ++i) decoder_.add(bytes[i], nowMs);
    return true;
  }

  // Moves decoded events on. True when there was any.
  bool deliver() {
    bool any = false;
    while (decoder_.hasEvent()) {
      const KeyEvent e = decoder_.takeEvent();
      any = any || (e.kind != KeyEvent::Kind::protocolAnswer &&
                    e.kind != KeyEvent::Kind::attributesAnswer);
      switch (e.kind) {
        case KeyEvent::Kind::key: push(e.code); break;
        case KeyEvent::Kind::extended: pushExtended(e.code); break;
        case KeyEvent::Kind::mouse: {
          MouseReport report = e.mouse;
          report.column += terminal::viewColumnOffset();
          report.row += terminal::viewRowOffset();
          deliverMouseReport(report);
          break;
        }
        case KeyEvent::Kind::protocolAnswer: terminal::pushKeyboardMode(); break;
        case KeyEvent::Kind::attributesAnswer: terminal::answered(); break;
      }
    }
    return any;
  }

  KeyDecoder decoder_{KeyDecoder::Source::terminal};
  int64_t idleLookUs_ = noLook;  // when a look last found the input idle
};
TerminalKeyboard terminalKeyboard;

}  // namespace

Backend* terminalBackend(int fd) {
  terminalKeyboard = {};
  terminalKeyboard.fd = fd;
  return &terminalKeyboard;
}

}  // namespace platform::keyboard
