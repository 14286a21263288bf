// The key decoder against arbitrary terminal and stream input: no crash or
// undefined behaviour, an idle timeout always settles a terminal decoder,
// the end of input settles any, and no mouse report points outside the grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/input/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::keyboard::KeyDecoder;
  if (size == 0) return 0;
  // The first byte chooses the source and how often the input goes idle.
  const bool stream = (data[0] & 1) != 0;
  const int idleEvery = (data[0] >> 1) + 1;
  KeyDecoder d(stream ? KeyDecoder::Source::stream : KeyDecoder::Source::terminal);
  int64_t now = 0;
  for (size_t i = 1; i < size; ++i) {
    d.add(data[i], now);
    if (static_cast<int>(i) % idleEvery == 0) {
      now += KeyDecoder::escDelayMs;
      d.timeout(now);
      if (!stream && d.pending()) std::abort();
    }
    while (d.hasEvent()) {
      const auto e = d.takeEvent();
      if (e.kind == platform::keyboard::KeyEvent::Kind::mouse && (e.mouse.column < 1 || e.mouse.row < 1)) std::abort();
    }
  }
  d.finish();
  if (d.pending()) std::abort();
  return 0;
}
