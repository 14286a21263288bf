// Fuzzes the line editor through the scripted platform: any key bytes, in
// any order, typed into one call after another. Ctrl-C ends the program and
// is left out; every other key is fair. Each call must come back with a line
// of printable characters (32-127) at most 256 long, the empty text after
// Esc, and a screen whose cursor is on it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "runtime/console/line_editor.h"
#include "runtime/testing.h"
#include "support/fuzz_support.h"

namespace {

bool printableLine(const char* text) {
  const std::size_t length = std::strlen(text);
  if (length > 256) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c > 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::testing::reset();
  fuzz::endingsAreFindings();
  std::string keys;
  // The first byte places the prompt's end, so long lines meet the row's end
  // and the bottom row alike.
  if (size > 0) {
    platform::screen::setCursor(1 + data[0] % 80, 1 + (data[0] >> 3) % 25);
    ++data;
    --size;
  }
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 3) keys.push_back(static_cast<char>(data[i]));
  }
  keys += "\r\r";  // an extended key's 0 may take the first as its scan code
  platform::script::keysAt(0, keys);
  while (platform::script::pending() > 0 || !platform::keyboard::queueEmpty()) {
    rt::RtString line = rt::editLine();
    if (!printableLine(rt::cStr(line))) std::abort();
    if (rt::inputCancelled() == 1 && rt::cStr(line)[0] != '\0') std::abort();
    if (!printableLine(rt::cStr(rt::previousLine()))) std::abort();
    const int column = platform::screen::cursorColumn();
    const int row = platform::screen::cursorRow();
    if (column < 1 || column > 80 || row < 1 || row > platform::screen::rowCount()) std::abort();
  }
  return 0;
}
