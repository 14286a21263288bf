// The platform's one reset: each module's part, in an order where nothing
// is put back onto a module that is still to be reset (graphics leaves the
// screen's observers and row count before the screen is cleared).
#include "platform/testing/testing.h"

namespace platform::testing {

void reset() {
  resetGraphics();
  resetMouse();
  resetScreen();
  resetDisplay();
  resetKeyboard();
  resetSpeaker();
  resetFiles();
  resetProcess();
  resetStandardOutput();
  resetScript();
}

}  // namespace platform::testing
