// Display dispatch. Refresh is skipped while the model is unchanged, so the
// key-waiting test may call it on every look.
#include "platform/display.h"

#include "platform/screen.h"

namespace platform::display {
namespace {

struct DisplayState {
  Backend* backend = nullptr;
  uint64_t shownGeneration = ~uint64_t{0};
};
DisplayState state;

}  // namespace

void setBackend(Backend* backend) {
  state.backend = backend;
  state.shownGeneration = ~uint64_t{0};
}

Backend* backend() { return state.backend; }

void refresh() {
  if (state.backend == nullptr) return;
  const uint64_t now = screen::generation();
  if (now == state.shownGeneration) return;
  state.shownGeneration = now;
  state.backend->refresh();
}

void stop() {
  if (state.backend == nullptr) return;
  refresh();
  state.backend->stop();
}

}  // namespace platform::display
