// The key decoder against arbitrary terminal and stream input: no crash or
// undefined behaviour, an idle timeout always settles a terminal decoder,
// the end of input settles any, and no mouse report points outside the
// grid: every report names a cell a terminal can report (1 to 99999 across
// and down, the buttons a subset of left, right and middle), and handed to
// the mouse driver as the terminal mouse hands it, it leaves the driver on
// a cell of the 80x25 text screen - the reported one, or the nearest on the
// screen's edge.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/input/key_decoder.h"
#include "platform/input/mouse.h"
#include "platform/testing/testing.h"
#include "support/fuzz_support.h"

namespace {

using fuzz::check;
namespace mouse = platform::mouse;

// A pointing device that is there; the reports come from the decoder.
struct Device final : mouse::Backend {
  bool installed() override { return true; }
};
Device device;

void checkReport(const platform::keyboard::MouseReport& r) {
  check(r.column >= 1 && r.column <= 99999 && r.row >= 1 && r.row <= 99999);
  check((r.buttons & ~7) == 0);
  mouse::report(8 * (r.column - 1), 8 * (r.row - 1), r.buttons);
  mouse::Registers regs;
  regs.ax = 3;
  mouse::request(regs);
  check(regs.cx == 8 * std::min(r.column - 1, 79) && regs.dx == 8 * std::min(r.row - 1, 24));
  check(regs.bx == r.buttons);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::keyboard::KeyDecoder;
  if (size == 0) return 0;
  platform::testing::resetMouse();
  mouse::setBackend(&device);
  // The first byte chooses the source and how often the input goes idle.
  const bool stream = (data[0] & 1) != 0;
  const int idleEvery = (data[0] >> 1) + 1;
  KeyDecoder d(stream ? KeyDecoder::Source::stream : KeyDecoder::Source::terminal);
  int64_t now = 0;
  auto takeEvents = [&] {
    while (d.hasEvent()) {
      const auto e = d.takeEvent();
      if (e.kind == platform::keyboard::KeyEvent::Kind::mouse) checkReport(e.mouse);
    }
  };
  for (size_t i = 1; i < size; ++i) {
    d.add(data[i], now);
    if (static_cast<int>(i) % idleEvery == 0) {
      now += KeyDecoder::escDelayMs;
      d.timeout(now);
      check(stream || !d.pending());
    }
    takeEvents();
  }
  d.finish();
  check(!d.pending());
  takeEvents();
  mouse::setBackend(nullptr);
  return 0;
}
