// Prompted number input on the scripted platform: a prompt of any length
// written from any cell, then typed lines until one is a valid number, the
// input ending with Esc. Lines that fit on the prompt's row are followed
// exactly: each row the cursor leaves is compared with the row it must be
// (the prompt and the line; the error report with its corner under the
// offending column; the empty line after it), the tones with 440 Hz then
// 280 Hz then silence for each report, and the value with the scanner's for
// the valid line, narrowed as the statement narrows it, or zero after Esc.
// Lines of any keys (Ctrl-C aside) are checked for the value, the tones and
// the cursor only, as their layout is not defined when they leave the row.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/numeric/fpu.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/testing/script.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/number_scanning.h"
#include "runtime/console/prompted_input.h"
#include "runtime/testing.h"
#include "support/fuzz_support.h"

namespace {

namespace screen = platform::screen;
using platform::script::ToneEvent;

constexpr int rows = 25;

// Each row as the cursor leaves it.
struct Left {
  int row;
  std::string cells;
  bool operator==(const Left&) const = default;
};

struct Recorder final : screen::Observer {
  std::vector<Left> left;
  void rowLeaving(int row) override { left.push_back({row, screen::rowBytes(row)}); }
};

std::string rowWith(int column, const std::string& text, std::string row = std::string(80, ' ')) {
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// The statements, by the scanner they use and how they narrow its value.
enum class Statement { whole, small, real, single, wholeNoPrompt, realNoPrompt };

bool isReal(Statement s) {
  return s == Statement::real || s == Statement::single || s == Statement::realNoPrompt;
}
bool hasPrompt(Statement s) {
  return s != Statement::wholeNoPrompt && s != Statement::realNoPrompt;
}

// A line's scan: the code and the value as the statement returns it.
struct Scan {
  int16_t code;
  double value;
};

Scan scan(Statement s, const std::string& line) {
  const rt::RtString text(line.c_str());
  Scan result{0, 0};
  if (isReal(s)) {
    double v = 0;
    rt::scanReal(text, v, result.code);
    result.value = s == Statement::single ? rt::roundedToSingle(v) : v;
  } else {
    int32_t v = 0;
    rt::scanInteger(text, v, result.code);
    result.value = s == Statement::small ? static_cast<int16_t>(static_cast<uint16_t>(v)) : v;
  }
  return result;
}

double run(Statement s, const std::string& prompt) {
  const rt::RtString p(prompt.c_str());
  switch (s) {
    case Statement::whole: return rt::inputLong(p);
    case Statement::small: return rt::inputInteger(p);
    case Statement::real: return rt::inputReal(p);
    case Statement::single: return rt::inputSingle(p);
    case Statement::wholeNoPrompt: return rt::inputWhole();
    default: return rt::inputNumber();
  }
}

bool sameValue(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// What the statement must leave behind for lines that fit on their rows.
struct Expected {
  std::vector<Left> left;
  std::vector<ToneEvent> tones;
  double value = 0;
  bool cancelled = true;
};

Expected follow(Statement s, const std::string& prompt, int startColumn, int row,
                const std::vector<std::string>& lines) {
  Expected e;
  int64_t now = 0;
  auto leave = [&](const std::string& cells) {
    e.left.push_back({row, cells});
    if (row < rows) ++row;
  };
  int column = startColumn;  // 0-based, where the prompt begins
  for (const std::string& line : lines) {
    const std::string typedRow = rowWith(column + 1, prompt + line);
    leave(typedRow);
    const Scan result = scan(s, line);
    if (result.code == 0) {
      e.value = result.value;
      e.cancelled = false;
      return e;
    }
    const int promptColumn = column;
    column = 0;
    if (result.code == rt::nothingTyped) continue;
    const int target = promptColumn + static_cast<int>(prompt.size()) + std::abs(result.code);
    const std::string message = result.code < 0 ? "[Missing a number]" : "[Invalid character]";
    const bool fromLeft = target >= 40;
    leave(fromLeft
              ? rowWith(target - static_cast<int>(message.size()) - 2, message + "\xc4\xc4\xd9")
              : rowWith(target, "\xc0\xc4\xc4" + message));
    if (fromLeft && target == 80) leave(std::string(80, ' '));  // the corner in column 80 wrapped
    leave(std::string(80, ' '));
    e.tones.push_back({now, 440});
    e.tones.push_back({now + 100, 280});
    e.tones.push_back({now + 250, 0});
    now += 250;
  }
  leave(rowWith(column + 1, prompt));  // Esc: the typed text wiped
  return e;
}

// Every report sounds 440 Hz, 280 Hz 100 ms later and silence 150 ms after.
bool wellFormedTones(const std::vector<ToneEvent>& tones) {
  if (tones.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < tones.size(); i += 3) {
    const int64_t t = tones[i].timeMs;
    if (tones[i] != ToneEvent{t, 440} || tones[i + 1] != ToneEvent{t + 100, 280} ||
        tones[i + 2] != ToneEvent{t + 250, 0}) {
      return false;
    }
  }
  return true;
}

// Typed characters: printable ones as they are, the others mostly turned
// into the characters of numbers.
char typedCharacter(uint8_t byte) {
  static const char numberish[] = "0123456789+-.eE x";
  return byte >= 32 && byte < 127 ? static_cast<char>(byte)
                                  : numberish[byte % (sizeof numberish - 1)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const uint8_t how = in.byte();
  const auto statement = static_cast<Statement>(how % 6);
  const bool anyKeys = (how & 0x80) != 0;
  std::string prompt;
  if (hasPrompt(statement)) {
    for (std::string text = in.text(); const char c : text)
      prompt += static_cast<uint8_t>(c) < 32 ? '?' : c;
    prompt = prompt.substr(0, 100);
  }
  const int startColumn = in.byte() % 80;
  const int startRow = 1 + in.byte() % rows;
  const bool fits = startColumn + static_cast<int>(prompt.size()) <= 79;

  // The lines, one per zero-ended piece of the rest, cut to fit the row.
  std::vector<std::string> lines;
  std::string keys;
  while (in.more() && lines.size() < 20) {
    const std::string piece = in.text();
    if (anyKeys || !fits) {
      for (const char c : piece) {
        if (c != 3) keys += c;  // Ctrl-C ends the program
      }
      keys += '\r';
      continue;
    }
    const int room = 79 - (lines.empty() ? startColumn : 0) - static_cast<int>(prompt.size());
    std::string line;
    for (const char c : piece.substr(0, static_cast<std::size_t>(room)))
      line += typedCharacter(static_cast<uint8_t>(c));
    lines.push_back(line);
    keys += line + '\r';
  }
  keys += "\r\x1b";  // an extended key's 0 may take the first as its scan code

  rt::testing::reset();
  fuzz::endingsAreFindings();
  Recorder recorder;
  screen::addObserver(&recorder);
  screen::setCursor(startColumn + 1, startRow);
  platform::script::keysAt(0, keys);
  platform::fpu::enableTraps();
  const double value = run(statement, prompt);
  platform::fpu::disableTraps();
  screen::removeObserver(&recorder);

  const std::vector<ToneEvent>& tones = platform::script::tones();
  fuzz::check(wellFormedTones(tones) && !platform::speaker::sounding());
  fuzz::check(screen::cursorColumn() == 1 && screen::cursorRow() >= 1 &&
              screen::cursorRow() <= rows);
  if (rt::inputCancelled() == 1) {
    fuzz::check(value == 0);
  } else {
    platform::fpu::enableTraps();
    const Scan valid = scan(statement, rt::cStr(rt::previousLine()));
    platform::fpu::disableTraps();
    fuzz::check(valid.code == 0 && sameValue(value, valid.value));
  }
  if (anyKeys || !fits) return 0;

  // "\r\x1b" after the lines: an empty line (no report), then Esc.
  lines.push_back("");
  platform::fpu::enableTraps();
  const Expected expected = follow(statement, prompt, startColumn, startRow, lines);
  platform::fpu::disableTraps();
  fuzz::check(recorder.left == expected.left);
  fuzz::check(tones == expected.tones);
  fuzz::check(rt::inputCancelled() == (expected.cancelled ? 1 : 0) &&
              sameValue(value, expected.value));
  return 0;
}
