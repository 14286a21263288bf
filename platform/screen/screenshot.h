// The screenshot: a PNG picture of the screen as the user last saw it,
// asked for at start-up (--screenshot=FILE.png, TOVRIN_SCREENSHOT) and
// written when the program ends, whatever the display. In text mode it is
// the 25 rows drawn as the window draws them (platform/screen/text_render.h),
// 720x400 without the blinking cursor; in graphics mode the 640x480 frame
// buffer. A picture that cannot be made (no console font for text mode) or
// written gives one line on stderr and nothing else changes.
#pragma once

#include <string>

namespace platform::screenshot {

// The file to write at the end ("": none).
void request(const std::string& path);

// Writes the picture asked for, once; the display's stop calls it after its
// last refresh, so the picture is what was shown last.
void take();

// The picture of the screen now, written to path. False with the reason.
bool write(const std::string& path, std::string& problem);  // out: problem

}  // namespace platform::screenshot
