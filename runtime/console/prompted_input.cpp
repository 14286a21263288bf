// Prompted input. The number statements loop: measure the start column,
// write the prompt, edit a line, scan it; a fault is reported under the
// line and the prompt is written again at the start of a fresh line, so the
// start column is measured anew before every prompt.
#include "runtime/console/prompted_input.h"

#include <utility>

#include "platform/screen/screen.h"
#include "runtime/console/input_error_report.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/number_scanning.h"
#include "runtime/control/helpers.h"

namespace rt {
namespace {

void writePrompt(const RtString& prompt) {
  platform::screen::write(detail::terminatedText(prompt));
}

// The reading loop of both number kinds; scan is scanInteger or scanReal.
// Returns zero after Esc.
template <typename Value>
Value readNumber(const RtString& prompt, void (*scan)(const RtString&, Value&, int16_t&)) {
  for (;;) {
    const int16_t startColumn = static_cast<int16_t>(cursorColumn() - 1);
    writePrompt(prompt);
    RtString line = editLine();
    if (inputCancelled() == 1) return Value{};
    Value value{};
    int16_t code = 0;
    scan(line, value, code);
    if (code == 0) return value;
    reportBadNumber(prompt, startColumn, code);
  }
}

int16_t lowBits(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

}  // namespace

RtString inputText(RtString prompt) {
  writePrompt(prompt);
  RtString line = editLine();
  if (inputCancelled() == 1) assignText(line, "");
  release(prompt);
  return line;
}

RtString inputText() { return inputText(RtString()); }

int32_t inputLong(RtString prompt) {
  const int32_t value = readNumber<int32_t>(prompt, scanInteger);
  release(prompt);
  return value;
}

int16_t inputInteger(RtString prompt) { return lowBits(inputLong(std::move(prompt))); }
int16_t inputInt(RtString prompt) { return lowBits(inputLong(std::move(prompt))); }

double inputReal(RtString prompt) {
  const double value = readNumber<double>(prompt, scanReal);
  release(prompt);
  return value;
}

float inputSingle(RtString prompt) { return roundedToSingle(inputReal(std::move(prompt))); }
float inputFloat(RtString prompt) { return roundedToSingle(inputReal(std::move(prompt))); }

int32_t inputLong() { return inputLong(RtString()); }
int32_t inputInteger() { return inputLong(RtString()); }
int32_t inputInt() { return inputLong(RtString()); }
int32_t inputWhole() { return inputLong(RtString()); }

double inputReal() { return inputReal(RtString()); }
double inputSingle() { return inputReal(RtString()); }
double inputFloat() { return inputReal(RtString()); }
double inputNumber() { return inputReal(RtString()); }

}  // namespace rt
