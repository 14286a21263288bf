// Graphics mode over the platform's graphics library. The library's own
// answers (registration, initialisation) are not examined: the flag follows
// the program's requests.
#include "runtime/control/graphics_mode.h"

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "runtime/testing.h"

namespace rt {
namespace {

struct GraphicsModeState {
  int16_t graphicsActive = 0;
  const char* driverPath = "";
};
GraphicsModeState state;

}  // namespace

int16_t isGraphicsActive() { return state.graphicsActive; }

void openGraphics() {
  platform::graphics::registerDriver();
  int16_t driver = 0;  // automatic detection
  int16_t mode = 0;
  platform::graphics::initGraph(driver, mode, state.driverPath);
}

void enterGraphics() {
  if (state.graphicsActive != 0) return;
  openGraphics();
  platform::graphics::setBackgroundColour(0);
  platform::graphics::clearDevice();
  state.graphicsActive = 1;
}

void leaveGraphics() {
  if (state.graphicsActive == 0) return;
  closeGraphics();
  platform::screen::clear();
  state.graphicsActive = 0;
}

void closeGraphics() { platform::graphics::closeGraph(); }

}  // namespace rt

namespace rt::testing {

void resetGraphicsMode() { state = GraphicsModeState{}; }

}  // namespace rt::testing
