// The console's one observer of the screen model.
#include "platform/screen/console.h"

#include "platform/screen/display.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"

namespace platform::console {
namespace {

struct Console final : screen::StreamObserver {
  void bellWritten() override { speaker::bell(); }
  void flushed() override { display::flush(); }
};
constinit Console console;

}  // namespace

void connect() {
  screen::removeStreamObserver(&console);
  screen::addStreamObserver(&console);
}

}  // namespace platform::console
