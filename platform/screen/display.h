// The display: shows the screen model somewhere. One backend at a time,
// chosen at start-up: the terminal (ncursesw), the transcript (stdout is not
// a terminal) or none (tests).
#pragma once

namespace platform::display {

struct Backend {
  virtual ~Backend() = default;
  virtual void refresh() = 0;  // show the model as it is now
  // The program is ending: restore the terminal and leave the final screen
  // where the user can read it. Must be safe to call more than once.
  virtual void stop() = 0;
};

void setBackend(Backend* backend);  // null: no display
Backend* backend();

void refresh();     // cheap when nothing changed since the last refresh
void invalidate();  // the next refresh draws even if the model is unchanged
void stop();

// The mouse cursor, drawn as an inverted cell at a 1-based model cell; 0, 0
// hides it. Only the terminal display shows it.
void setPointerCell(int column, int row);
int pointerColumn();
int pointerRow();

}  // namespace platform::display
