// Every print statement of a program: a whole line, or a piece of text with
// spaces that pad it to a width or a column, routed by OutputMode to the
// screen (the standard output stream), to the file "output", or to both.
// Numbers are turned into decimal text before they are printed, reals with
// the runtime's real-number writer.
//
// printColumn is this module's own count of the column (1-based) at which
// the next printed character stands on the current output line; the padded
// prints pad by it. Only these prints move it: text other parts of the
// runtime write straight to the standard output stream does not. The copy
// into "output" is written through the file channel, which the first print
// with the file bit set points at that file, once per run.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// Bit values of OutputMode; other bits are ignored.
inline constexpr int16_t outputToScreen = 1;
inline constexpr int16_t outputToFile = 2;

// OutputMode becomes mode, unchecked; it holds from the next print on.
void setOutputMode(int16_t mode);

// The module's state words, for reading.
int16_t outputMode();      // OutputMode: 1 at start
int16_t printColumn();     // 1 at start
int16_t outputFileOpen();  // 1 once the one attempt to open "output" is made

// Line prints: the text and a line end; printColumn goes back to 1 whatever
// the mode. printNewLine prints the empty text.
void printText(RtString text);
void printNewLine();
void printInt(int16_t value);
void printLong(int32_t value);
void printFloat(float value);    // floatToText: 8 significant digits
void printDouble(double value);  // doubleToText: 16 significant digits

// Padded prints: the text, then the spaces of paddingFor, with no line end.
// A count of 0 or more pads by that many spaces; a negative count pads to the
// column -count (no spaces once the text has reached it).
void printTextPadded(RtString text, int16_t count);
void printIntPadded(int16_t value, int16_t count);
void printLongPadded(int32_t value, int16_t count);
void printFloatPadded(float value, int16_t count);
void printDoublePadded(double value, int16_t count);

// The spaces that follow a printed text of length characters, for count as
// above, and printColumn advanced past text and pad. A pad holds at most 256
// spaces; printColumn moves by the full amount all the same.
RtString paddingFor(int16_t length, int16_t count);

// Text written straight to the standard output stream, as the runtime's own
// prompts and messages are: on the screen whatever OutputMode says, never
// copied into "output", and printColumn stays where it was. writeScreenLine
// ends the line after the text (a line feed, and the screen shows it).
// A program's text for the screen goes through these or the prints, never
// through the C library's streams, which the screen model does not see.
void writeScreen(const char* text);
void writeScreenLine(const char* text);

// Points the file channel at "output" (created, or cut to nothing) the first
// time it is called; later calls do nothing. The routing never closes it.
void openOutputFile();

}  // namespace rt
