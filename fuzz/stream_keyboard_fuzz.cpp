// The byte-stream keyboard over a real pipe: any bytes, written in any
// pieces between the demands for keys, must type exactly the keys and mouse
// reports that the stream decoder gives for the whole input at once, in
// order, however a sequence was split across the pieces. Keys are typed on
// demand: a demand types at most one key and none while the queue holds
// one, and a flush of the queue leaves the stream's bytes alone. The end of
// the stream settles what is pending and then types nothing more.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/key_decoder.h"
#include "platform/input/keyboard.h"
#include "platform/input/stream_keyboard.h"
#include "platform/input/waits.h"
#include "platform/testing/testing.h"
#include "support/fuzz_support.h"

namespace {

namespace keyboard = platform::keyboard;
using keyboard::KeyEvent;

// What typing delivered: key bytes as the queue holds them (an extended key
// as 0 and its scan code) or mouse reports, one entry per event.
struct Typed {
  std::vector<uint8_t> bytes;
  bool mouse = false;
  keyboard::MouseReport report;
  bool operator==(const Typed&) const = default;
};

Typed key(std::vector<uint8_t> bytes) {
  Typed t;
  t.bytes = std::move(bytes);
  return t;
}

Typed mouse(const keyboard::MouseReport& report) {
  Typed t;
  t.mouse = true;
  t.report = report;
  return t;
}

std::vector<Typed> reports;  // filled by the mouse report handler

void onReport(const keyboard::MouseReport& r) { reports.push_back(mouse(r)); }

std::vector<Typed> decodedAtOnce(const std::string& stream) {
  keyboard::KeyDecoder decoder(keyboard::KeyDecoder::Source::stream);
  for (const char c : stream) decoder.add(static_cast<uint8_t>(c), 0);
  decoder.finish();
  std::vector<Typed> events;
  while (decoder.hasEvent()) {
    const KeyEvent e = decoder.takeEvent();
    switch (e.kind) {
      case KeyEvent::Kind::key: events.push_back(key({e.code})); break;
      case KeyEvent::Kind::extended: events.push_back(key({0, e.code})); break;
      case KeyEvent::Kind::mouse: events.push_back(mouse(e.mouse)); break;
    }
  }
  return events;
}

// The keys now queued, taken out (the queue was empty before the demand).
std::vector<uint8_t> takeQueued() {
  std::vector<uint8_t> bytes;
  while (!keyboard::queueEmpty()) bytes.push_back(platform::waits::readKey());
  return bytes;
}

class Run {
 public:
  explicit Run(const std::string& stream) : stream_(stream) {
    int ends[2];
    fuzz::check(::pipe2(ends, O_CLOEXEC) == 0);
    read_ = ends[0];
    write_ = ends[1];
    platform::testing::resetKeyboard();
    keyboard::setBackend(keyboard::streamBackend(read_));
    keyboard::setMouseReportHandler(onReport);
    reports.clear();
  }
  ~Run() {
    keyboard::setBackend(nullptr);
    keyboard::setMouseReportHandler(nullptr);
    ::close(read_);
    if (write_ >= 0) ::close(write_);
  }

  // Writes the next count bytes of the stream; at its end, closes the pipe.
  void write(std::size_t count) {
    if (write_ < 0) return;
    const std::size_t n = std::min(count, stream_.size() - written_);
    fuzz::check(::write(write_, stream_.data() + written_, n) == static_cast<ssize_t>(n));
    written_ += n;
    if (written_ == stream_.size()) close();
  }
  void close() {
    if (write_ < 0) return;
    ::write(write_, stream_.data() + written_, stream_.size() - written_);
    written_ = stream_.size();
    ::close(write_);
    write_ = -1;
  }
  bool closed() const { return write_ < 0; }

  // One demand: types at most one key. With again, a second demand follows
  // while that key is still queued, and must type nothing. True when
  // something was typed.
  bool demand(bool again = false) {
    const std::size_t reportsBefore = reports.size();
    keyboard::idle();
    fuzz::check(reports.size() <= reportsBefore + 1);
    if (reports.size() != reportsBefore) {
      fuzz::check(keyboard::queueEmpty());
      typed_.push_back(reports.back());
      return true;
    }
    if (keyboard::queueEmpty()) return false;
    if (again) {
      keyboard::idle();
      fuzz::check(reports.size() == reportsBefore);
    }
    const std::vector<uint8_t> bytes = takeQueued();
    fuzz::check(bytes.size() == 1 || (bytes.size() == 2 && bytes[0] == 0));
    typed_.push_back(key(bytes));
    return true;
  }

  const std::vector<Typed>& typed() const { return typed_; }

 private:
  const std::string& stream_;
  std::size_t written_ = 0;
  int read_ = -1;
  int write_ = -1;
  std::vector<Typed> typed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool guarded = (fuzz::endingsAreFindings(), true);
  (void)guarded;
  fuzz::Input in(data, size);
  // The schedule first: how the bytes are written and when keys are asked
  // for. The rest is the stream.
  const std::string schedule = in.bytes(in.byte() % 64);
  const std::string stream = in.rest();
  const std::vector<Typed> expected = decodedAtOnce(stream);

  Run run(stream);
  for (const char step : schedule) {
    const auto s = static_cast<uint8_t>(step);
    switch (s % 4) {
      case 0: run.write(1 + s / 4); break;
      case 1: run.write(s * 16); break;
      case 2:
        for (int i = 0; i <= s / 32; ++i) run.demand((s & 4) != 0);
        break;
      default:  // a flush of the (empty) queue, which types nothing from the stream
        while (platform::waits::keyWaiting()) platform::waits::readKey();
        break;
    }
  }
  run.close();
  // Everything written and the stream ended: each demand types the next
  // event until none is left, and then nothing comes any more.
  for (std::size_t i = 0; i <= expected.size() + 1; ++i) {
    if (!run.demand()) break;
  }
  fuzz::check(!run.demand() && keyboard::queueEmpty());
  fuzz::check(run.typed() == expected);
  return 0;
}
