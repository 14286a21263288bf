// The mouse: the runtime's thin layer over the mouse driver. mouseDetect
// finds out whether a driver answers and remembers it in mousePresent;
// without one every guarded operation does nothing and mouseRead reports
// zeros. mouseCursorHidden records what the runtime last asked of the
// driver's cursor, so the endings hide a shown cursor exactly once.
// mouseCall passes one driver request straight through, unguarded.
#pragma once

#include <cstdint>

namespace rt {

int16_t mousePresent();
int16_t mouseCursorHidden();

int16_t mouseDetect();  // resets the driver; returns the new mousePresent
void mouseShowCursor();
void mouseHideCursor();
void mouseEnsureHidden();
void mouseRead(int16_t& x, int16_t& y, int16_t& buttons);  // out: position and button state
void mouseSetPosition(const int16_t& x, const int16_t& y, const int16_t& extra);
void mouseMoveTo(const int16_t& x, const int16_t& y);
// One request by function number (the driver's MouseFunction values); a, b,
// c in and out as each function says.
void mouseCall(const int16_t& function, int16_t& a, int16_t& b, int16_t& c);

}  // namespace rt
