// Cursor, tone and delay helpers: thin guards around the console services.
// They choose between the graphics and the text screen, keep the other
// coordinate when only one is moved, and treat zero and negative amounts as
// a request to stop or to skip. Arguments are read only.
#pragma once

#include <cstdint>

namespace rt {

void clearScreen();  // the graphics screen in graphics mode, else the text screen
void setCursorColumn(const int16_t& column);
void setCursorRow(const int16_t& row);
void setCursorPosition(const int16_t& column, const int16_t& row);
int16_t cursorColumn();
int16_t cursorRow();
void toneOn(const int16_t& frequencyHz);  // below 1: as toneOff
void toneOff();
void pause(const int16_t& ms);  // below 1: returns at once

}  // namespace rt
