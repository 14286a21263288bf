// The system's console font, for every piece that draws text cells (the
// window display, the screenshot, text in graphics mode): the first of the
// console-font files of Debian's packages that ship one which reads as a
// font of 8x16 glyphs, looked for in this order:
//
//   /usr/share/consolefonts/default8x16.psf.gz        console-data (the VGA font)
//   /usr/share/kbd/consolefonts/default8x16.psfu.gz   kbd
//   /usr/share/kbd/consolefonts/default8x16.psf.gz    kbd
//   /usr/share/consolefonts/Uni2-VGA16.psf.gz         console-setup
//
// TOVRIN_CONSOLE_FONT, when set and not empty, names the one file looked at
// instead. The font is read once, at its first use.
#pragma once

#include <string>

#include "platform/graphics/console_font.h"

namespace platform::graphics {

// The glyphs, or null when no file reads as such a font.
const GlyphTable* systemFont();

// The file the glyphs came from ("" when none).
const std::string& systemFontPath();

// Where the font was looked for, for the one line that says it was not
// found: the folders, or the file TOVRIN_CONSOLE_FONT names.
std::string systemFontPlaces();

}  // namespace platform::graphics
