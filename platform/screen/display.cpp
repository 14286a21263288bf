// Display dispatch. Refresh is skipped while the model is unchanged, so the
// key-waiting test may call it on every look.
#include "platform/screen/display.h"

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenshot.h"
#include "platform/testing/testing.h"

namespace platform::display {
namespace {

struct DisplayState {
  Backend* backend = nullptr;
  uint64_t shownGeneration = ~uint64_t{0};
  uint64_t shownCells = ~uint64_t{0};
  int pointerColumn = 0;
  int pointerRow = 0;
};
constinit DisplayState state;

// The screen is handed back first at the stop, so that the last lines of
// the record, which a reader of a pipe may write on the same terminal,
// land on its normal screen.
class Pair final : public Backend {
 public:
  void set(Backend* shown, Backend* recorded) {
    shown_ = shown;
    recorded_ = recorded;
  }

  void refresh() override {
    shown_->refresh();
    recorded_->refresh();
  }

  void stop() override {
    shown_->stop();
    recorded_->stop();
  }

 private:
  Backend* shown_ = nullptr;
  Backend* recorded_ = nullptr;
};
constinit Pair both;

}  // namespace

Backend* pair(Backend* shown, Backend* recorded) {
  both.set(shown, recorded);
  return &both;
}

void setBackend(Backend* backend) {
  state.backend = backend;
  state.shownGeneration = ~uint64_t{0};
  state.shownCells = ~uint64_t{0};
}

Backend* backend() { return state.backend; }

void refresh() {
  graphics::present();
  if (state.backend == nullptr) return;
  const uint64_t now = screen::generation();
  if (now == state.shownGeneration) return;
  state.shownGeneration = now;
  state.shownCells = screen::cellGeneration();
  state.backend->refresh();
}

void flush() {
  if (state.backend != nullptr && state.backend->cursorMayWait() &&
      state.shownGeneration != ~uint64_t{0} && screen::cellGeneration() == state.shownCells) {
    graphics::present();
    return;
  }
  refresh();
}

void invalidate() {
  state.shownGeneration = ~uint64_t{0};
  state.shownCells = ~uint64_t{0};
}

void setPointerCell(int column, int row) {
  if (column < 1 || row < 1 || column > screen::columns || row > screen::maxRows) column = row = 0;
  if (column == state.pointerColumn && row == state.pointerRow) return;
  state.pointerColumn = column;
  state.pointerRow = row;
  invalidate();
}

int pointerColumn() { return state.pointerColumn; }
int pointerRow() { return state.pointerRow; }

// The screenshot is taken after the last refresh and before the backend
// lets the screen go: it is the screen the user saw last.
void stop() {
  if (state.backend != nullptr) refresh();
  screenshot::take();
  if (state.backend != nullptr) state.backend->stop();
}

}  // namespace platform::display

namespace platform::testing {

// No display, no pointer cell and no screenshot asked for.
void resetDisplay() {
  display::state = display::DisplayState{};
  screenshot::request("");
}

}  // namespace platform::testing
