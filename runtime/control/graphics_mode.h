// Graphics mode: the switch between the text screen and the graphics
// library's 640x480 screen, and the flag the rest of the runtime consults
// (clearing the screen, the endings' prompt and their closing of graphics).
#pragma once

#include <cstdint>

namespace rt {

int16_t isGraphicsActive();
void enterGraphics();  // into graphics mode unless already there
void leaveGraphics();  // back to the text screen (cleared) when in graphics mode
void closeGraphics();  // closes the library; the flag keeps its value
void openGraphics();   // registers the linked-in driver and initialises the library

}  // namespace rt
