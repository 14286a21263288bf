// The byte-stream keyboard: keys from a pipe or a file, typed on demand.
// Bytes are read in blocks but handed to the decoder one at a time, and only
// until one key is complete; the rest wait in the buffer for the next demand.
#include "platform/input/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/input/key_decoder.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/system/standard_output.h"

namespace platform::keyboard {
namespace {

class StreamKeyboard final : public Backend {
 public:
  int fd = -1;

  void pump(int timeoutMs) override {
    if (!queueEmpty()) return;
    if (timeoutMs == 0) {
      // A look types nothing from a stream; but a program that looks for
      // keys in a loop waits for them too.
      if (next_ >= filled_ && !ended_) releaseUnlessReadable();
      return;
    }
    if (timeoutMs < 0) {
      if (!typeOne(-1)) process::inputEnded();
      return;
    }
    const int64_t startMs = clock::nowMs();
    if (typeOne(timeoutMs)) return;
    // Nothing came in time, or nothing more will come: the wait takes its
    // whole time either way.
    clock::sleepMs(timeoutMs - (clock::nowMs() - startMs));
  }

  void idle() override {
    if (queueEmpty()) typeOne(0);
  }

 private:
  // Types the next key (or delivers the next mouse report). Waits for bytes
  // at most waitMs (-1: as long as it takes). False at the end of the stream
  // or when nothing arrived in time.
  bool typeOne(int waitMs) {
    const int64_t startMs = waitMs > 0 ? clock::nowMs() : 0;  // an untimed wait reads no clock
    while (!decoder_.hasEvent()) {
      if (next_ < filled_) {
        decoder_.add(buffer_[next_++], 0);
        continue;
      }
      if (ended_) {
        decoder_.finish();
        if (!decoder_.hasEvent()) return false;
        break;
      }
      const int leftMs =
          waitMs < 0 ? -1
                     : static_cast<int>(std::max<int64_t>(0, startMs + waitMs - clock::nowMs()));
      if (!fill(leftMs)) return false;
    }
    const KeyEvent e = decoder_.takeEvent();
    switch (e.kind) {
      case KeyEvent::Kind::key: push(e.code); break;
      case KeyEvent::Kind::extended: pushExtended(e.code); break;
      case KeyEvent::Kind::mouse: deliverMouseReport(e.mouse); break;
      case KeyEvent::Kind::protocolAnswer:
      case KeyEvent::Kind::attributesAnswer: break;  // a stream has no terminal to answer
    }
    return true;
  }

  // What the standard output holds goes out unless there is input to read
  // at once: a reader sees it before the program waits, and a program with
  // its keys at hand writes it later, with more.
  void releaseUnlessReadable() {
    if (readable_ || !standard_output::holding()) return;
    readable_ = pollInput(0) != 0;  // an error counts: the read tells it
    if (!readable_) standard_output::release();
  }

  // Reads the next block. False when nothing arrived within waitMs.
  bool fill(int waitMs) {
    releaseUnlessReadable();
    const int ready = readable_ ? 1 : pollInput(waitMs);
    readable_ = false;
    if (ready <= 0) {
      if (ready < 0) ended_ = true;
      return ready < 0;
    }
    ssize_t n;
    while ((n = ::read(fd, buffer_, sizeof buffer_)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
      ended_ = true;  // end of the stream, or it cannot be read any more
      filled_ = next_ = 0;
      return true;
    }
    filled_ = static_cast<std::size_t>(n);
    next_ = 0;
    return true;
  }

  int pollInput(int waitMs) const {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, waitMs)) < 0 && errno == EINTR) {
    }
    return ready;
  }

  KeyDecoder decoder_{KeyDecoder::Source::stream};
  uint8_t buffer_[4096] = {};
  std::size_t filled_ = 0;
  std::size_t next_ = 0;
  bool ended_ = false;
  bool readable_ = false;  // a look saw input to read, not read yet
};
StreamKeyboard streamKeyboard;

}  // namespace

Backend* streamBackend(int fd) {
  streamKeyboard = {};
  streamKeyboard.fd = fd;
  return &streamKeyboard;
}

}  // namespace platform::keyboard
