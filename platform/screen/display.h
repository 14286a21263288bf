// The display: shows the screen model somewhere. One backend at a time,
// chosen at start-up: the terminal (ncursesw), the window
// (platform/sdl/text_window.h), the transcript (stdout is not a terminal,
// or asked for), a pair of them (with the keyboard on a terminal and only
// stdout redirected, the screen shown and the transcript on stdout) or
// none (tests).
#pragma once

namespace platform::display {

struct Backend {
  virtual ~Backend() = default;
  virtual void refresh() = 0;  // show the model as it is now
  // The program is ending: restore the terminal and leave the final screen
  // where the user can read it. Must be safe to call more than once.
  virtual void stop() = 0;
};

// Two backends fed from the same model, as one: each refresh and the stop
// go to shown, then to recorded. There is one pair: a later call points it
// at the new two.
Backend* pair(Backend* shown, Backend* recorded);

void setBackend(Backend* backend);  // null: no display
Backend* backend();

void refresh();     // cheap when nothing changed since the last refresh
void invalidate();  // the next refresh draws even if the model is unchanged
// The last refresh, the screenshot asked for (platform/screen/screenshot.h),
// then the backend's stop.
void stop();

// The mouse cursor, drawn as an inverted cell at a 1-based model cell; 0, 0
// hides it. The terminal and the window displays show it.
void setPointerCell(int column, int row);
int pointerColumn();
int pointerRow();

}  // namespace platform::display
