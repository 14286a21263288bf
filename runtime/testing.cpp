// The one reset of the runtime and the platform beneath it.
#include "runtime/testing.h"

#include "platform/testing/testing.h"

namespace rt::testing {

void reset() {
  resetOutputRouting();
  resetLineEditor();
  resetEnding();
  resetKeyboardWaits();
  resetMouse();
  resetGraphicsMode();
  resetFileChannel();
  platform::testing::reset();
}

}  // namespace rt::testing
