// Output routing: the line and padded prints, paddingFor and the one-time
// opening of the file copy. Each print reads OutputMode once and takes both
// of its bits from that reading. The screen side writes through the
// platform's standard output stream; the file side through the three
// functions below, which are the routing's only contact with the file
// channel. Relies on the decimal texts of case_and_integers and real_text,
// and on concatText's join limit for the pad.
#include "runtime/console/output_routing.h"

#include <cstring>
#include <utility>

#include "platform/screen/screen.h"
#include "runtime/files/file_channel.h"
#include "runtime/strings/case_and_integers.h"
#include "runtime/strings/real_text.h"
#include "runtime/testing.h"

namespace rt {
namespace {

struct OutputRoutingState {
  int16_t mode = outputToScreen;
  int16_t column = 1;
  int16_t fileOpen = 0;
};
OutputRoutingState state;

// Where the copy meets the file channel: open "output" for writing, write a
// text followed by CR LF, write a text alone. Their error flags are ignored.
void openCopyFile() { openFile(RtString("output"), -1); }
void copyLine(const RtString& text) { writeLine(text); }
void copyText(const RtString& text) { writeText(text); }

int16_t lengthOf(const RtString& s) {
  const std::size_t length = std::strlen(detail::terminatedText(s));
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

// Column arithmetic is 16-bit and wraps, as every integer of the runtime.
int16_t wrapped(int value) { return static_cast<int16_t>(value); }

// count spaces, appended one at a time as a join would: at most 256 of them.
RtString spaces(int count) {
  char work[joinLimit + 1];
  const int n = count < 0 ? 0 : count > joinLimit ? joinLimit : count;
  std::memset(work, ' ', static_cast<std::size_t>(n));
  work[n] = '\0';
  return RtString(work);
}

}  // namespace

void setOutputMode(int16_t mode) { state.mode = mode; }
int16_t outputMode() { return state.mode; }
int16_t printColumn() { return state.column; }
int16_t outputFileOpen() { return state.fileOpen; }

void openOutputFile() {
  if (state.fileOpen == 0) openCopyFile();
  state.fileOpen = 1;  // also when the open failed: it is tried once per run
}

void printText(RtString text) {
  const int16_t mode = state.mode;
  if (mode & outputToScreen) {
    platform::screen::write(detail::terminatedText(text));
    platform::screen::endLine();
  }
  if (mode & outputToFile) {
    openOutputFile();
    copyLine(text);
  }
  state.column = 1;
  release(text);
}

void printNewLine() { printText(RtString()); }
void printInt(int16_t value) { printText(intToText(value)); }
void printLong(int32_t value) { printText(longToText(value)); }
void printFloat(float value) { printText(floatToText(value)); }
void printDouble(double value) { printText(doubleToText(value)); }

RtString paddingFor(int16_t length, int16_t count) {
  state.column = wrapped(state.column + length);
  if (count >= 0) {
    state.column = wrapped(state.column + count);
    return spaces(count);
  }
  const int16_t target = wrapped(-count);  // the column of the next character
  const int gap = state.column < target ? target - state.column : 0;
  state.column = target;  // also when the text already passed it
  return spaces(gap);
}

void printTextPadded(RtString text, int16_t count) {
  const int16_t mode = state.mode;
  if (mode & outputToScreen) platform::screen::write(detail::terminatedText(text));
  if (mode & outputToFile) {
    openOutputFile();
    copyText(text);
  }
  RtString pad = paddingFor(lengthOf(text), count);
  if (mode & outputToScreen) platform::screen::write(detail::terminatedText(pad));
  if (mode & outputToFile) copyText(pad);
  release(pad);
  release(text);
}

void printIntPadded(int16_t value, int16_t count) { printTextPadded(intToText(value), count); }
void writeScreen(const char* text) { platform::screen::write(text); }

void writeScreenLine(const char* text) {
  platform::screen::write(text);
  platform::screen::endLine();
}

void printLongPadded(int32_t value, int16_t count) { printTextPadded(longToText(value), count); }
void printFloatPadded(float value, int16_t count) { printTextPadded(floatToText(value), count); }
void printDoublePadded(double value, int16_t count) { printTextPadded(doubleToText(value), count); }

}  // namespace rt

namespace rt::testing {

void resetOutputRouting() { state = OutputRoutingState{}; }

}  // namespace rt::testing
