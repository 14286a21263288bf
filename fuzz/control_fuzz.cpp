// Program control under arbitrary input: keys of every byte value (Ctrl-C
// aside, which ends the program at the key-waiting test by design), mouse
// reports with any coordinates and buttons, time arguments of any value,
// every mouseCall function number, and drawing with any coordinates. The
// operations that end the program are left out, so reaching an ending is a
// finding; everything else must return without a fault.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "support/fuzz_support.h"

namespace {

void step(fuzz::Input& in) {
  const int64_t now = platform::clock::nowMs();
  switch (in.byte() % 16) {
    case 0: {
      uint8_t key = in.byte();
      if (key == 0 || key == 3) key = 4;  // a lone 0 waits for its scan code
      platform::script::keysAt(now + in.byte() % 100, std::string(1, static_cast<char>(key)));
      break;
    }
    case 1: {
      const int64_t at = now + in.byte() % 100;
      // Not the scan code 0 either: a raw read may take the key's first
      // byte, and a folded read of the 0 left behind waits for another key.
      const uint8_t scanCode = in.byte();
      platform::script::extendedKeyAt(at, scanCode == 0 ? 1 : scanCode);
      break;
    }
    case 2: {
      const int x = in.word() * 3, y = in.word() * 5;
      platform::script::mouseAt(now + in.byte() % 100, x, y, in.byte());
      break;
    }
    case 3: rt::readKeyCode(); break;
    case 4: rt::pollKey(in.word()); break;
    case 5: {
      const int16_t key = in.word();
      rt::waitForKeyTimed(key, static_cast<int16_t>(in.word() % 2000));
      break;
    }
    case 6: rt::mousePoll(); break;
    case 7: {
      const int16_t f = in.word();
      int16_t a = in.word(), b = in.word(), c = in.word();
      rt::mouseCall(f, a, b, c);
      break;
    }
    case 8:
      rt::keyIs(in.word());
      rt::readKeyIfAny();
      break;
    case 9: {
      int16_t x = in.word(), y = in.word(), b = 0;
      rt::mouseDetect();
      rt::mouseShowCursor();
      rt::mouseSetPosition(x, y, b);
      rt::mouseRead(x, y, b);
      rt::mouseHideCursor();
      break;
    }
    case 10: rt::enterGraphics(); break;
    case 11: rt::leaveGraphics(); break;
    case 12: {
      const int l = in.word() * 7, t = in.word() * 7, r = in.word() * 7, b = in.word() * 7;
      platform::graphics::setFillStyle(in.byte() % 14, in.byte());
      platform::graphics::bar3d(l, t, r, b, in.word() * 9, in.byte() & 1);
      break;
    }
    case 13: platform::screen::put(in.byte()); break;
    case 14:
      rt::setCursorPosition(in.word(), in.word());
      rt::toneOn(in.word());
      rt::pause(static_cast<int16_t>(in.word() % 500));
      break;
    default: rt::clearScreen(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  rt::testing::reset();
  fuzz::endingsAreFindings();
  platform::script::useMouse();
  fuzz::Input in(data, size);
  for (int steps = 0; in.more() && steps < 200; ++steps) step(in);
  return 0;
}
