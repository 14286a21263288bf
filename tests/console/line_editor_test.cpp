// The line editor through the scripted platform: one table of key scripts
// with what each returns, leaves on the screen and in the module's state,
// and the Ctrl-C ending in a death test.
#include "runtime/console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/system/process.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "support/fixture.h"

namespace {

using LineEditorEchoTest = tovrin_test::Test;
using LineEditorDeathTest = tovrin_test::Test;

using namespace std::string_literals;

// Extended keys in a script: 0 and the scan code.
const std::string left = "\0K"s;   // 75
const std::string right = "\0M"s;  // 77
const std::string up = "\0H"s;     // 72
const std::string del = "\0S"s;    // 83
const std::string f1 = "\0;"s;     // 59
const std::string esc = "\x1b";
const std::string pad70(70, '.');  // a prompt that ends in column 70

std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

struct RowText {
  int row;
  std::string text;  // UTF-8, trailing blanks trimmed
};

struct Case {
  const char* name;
  std::string earlier;  // keys of an earlier accepted line (sets previousLine), or none
  std::string prompt;
  int row;  // where the prompt is written, from column 1
  std::string keys;
  std::string result;
  std::vector<RowText> screen;
  int16_t cancelled;
  std::string previous;
  int cursorColumn, cursorRow;  // after the call
};

const std::vector<Case> cases = {
    {"EnterFirst", "", "> ", 5, "\r", "", {{5, ">"}}, 0, "", 1, 6},
    {"EnterFirstKeepsPrevious", "abd\r", "> ", 5, "\r", "", {{5, ">"}}, 0, "abd", 1, 6},
    {"BackspaceTakesBack", "", "> ", 5, "abc\bd\r", "abd", {{5, "> abd"}}, 0, "abd", 1, 6},
    {"LeftArrowTakesBack", "", "> ", 5, "ab" + left + "\r", "a", {{5, "> a"}}, 0, "a", 1, 6},
    {"TakeBackWithNothingTyped", "", "> ", 5, "\b" + left + "\b\r", "", {{5, ">"}}, 0, "", 1, 6},
    {"TakeBackToEmpty", "x\r", "> ", 5, "a\b\r", "", {{5, ">"}}, 0, "x", 1, 6},
    {"RightArrowRecalls",
     "abd\r",
     "> ",
     5,
     right + right + right + right + "\r",
     "abd",
     {{5, "> abd"}},
     0,
     "abd",
     1,
     6},
    {"RightArrowAfterTyping",
     "abd\r",
     "> ",
     5,
     "xy" + right + "\r",
     "xyd",
     {{5, "> xyd"}},
     0,
     "xyd",
     1,
     6},
    {"RightArrowWithNoPreviousLine", "", "> ", 5, right + "a\r", "a", {{5, "> a"}}, 0, "a", 1, 6},
    {"EscWipesTypedText", "abd\r", "> ", 5, "abc" + esc, "", {{5, ">"}}, 1, "abd", 1, 6},
    {"EscWithNothingTyped",
     "",
     "> ",
     5,
     "  zz" + std::string(4, '\b') + esc,
     "",
     {{5, ">"}},
     1,
     "",
     1,
     6},
    {"IgnoredCodes",
     "",
     "> ",
     5,
     "\t\x01\x1f\x80\xb0\xff" + up + del + f1 + "a\x7f" + "\r",
     "a\x7f",
     {{5, "> a\u2302"}},
     0,
     "a\x7f",
     1,
     6},
    // Columns 71-79 take nine characters; the tenth echoes in column 80 and
    // moves the cursor to the next row: the line is lost, no line end.
    {"RowOverflow",
     "abd\r",
     pad70,
     5,
     "0123456789\r",
     "",
     {{5, pad70 + "0123456789"}, {6, ""}},
     0,
     "abd",
     1,
     6},
    {"RecallRunsOffTheRow",
     "0123456789ab\r",
     pad70,
     5,
     repeat(right, 10) + "\r",
     "",
     {{5, pad70 + "0123456789"}, {6, ""}},
     0,
     "0123456789ab",
     1,
     6},
    {"NineCharactersFit",
     "",
     pad70,
     5,
     "012345678\r",
     "012345678",
     {{5, pad70 + "012345678"}},
     0,
     "012345678",
     1,
     6},
    // On the bottom row the echo in column 80 scrolls, the row number stays,
    // and editing goes on at the start of that row.
    {"BottomRowScrollsAndGoesOn",
     "",
     pad70,
     25,
     "0123456789ab\r",
     "0123456789ab",
     {{23, pad70 + "0123456789"}, {24, "ab"}, {25, ""}},
     0,
     "0123456789ab",
     1,
     25},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using LineEditorTest = tovrin_test::TestWithParam<Case>;

TEST_P(LineEditorTest, Keys) {
  const Case& c = GetParam();
  if (!c.earlier.empty()) {
    platform::script::keysAt(0, c.earlier);
    rt::RtString ignored = rt::editLine();
  }
  platform::screen::setCursor(1, c.row);
  platform::screen::write(c.prompt.c_str());
  platform::script::keysAt(10, c.keys);
  rt::RtString result = rt::editLine();

  EXPECT_EQ(rt::cStr(result), c.result);
  for (const RowText& r : c.screen)
    EXPECT_EQ(platform::screen::rowText(r.row), r.text) << "row " << r.row;
  EXPECT_EQ(rt::inputCancelled(), c.cancelled);
  EXPECT_EQ(rt::cStr(rt::previousLine()), c.previous);
  EXPECT_EQ(platform::screen::cursorColumn(), c.cursorColumn);
  EXPECT_EQ(platform::screen::cursorRow(), c.cursorRow);
  EXPECT_EQ(rt::clearPreviousLine(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditorTest, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

// The echo is written before the next key is read, so the screen shows
// each character as it is typed.
TEST_F(LineEditorEchoTest, EachKeyIsEchoedBeforeTheNextIsRead) {
  platform::script::keysAt(0, "a");
  platform::script::keysAt(100, "\b");
  platform::script::keysAt(200, "\r");
  struct Watch : platform::screen::Observer {
    std::vector<std::pair<int64_t, uint8_t>> cells;
    void cellWritten(int, int, uint8_t byte) override {
      cells.push_back({platform::script::pending(), byte});
    }
  } watch;
  platform::screen::addObserver(&watch);
  rt::RtString line = rt::editLine();
  platform::screen::removeObserver(&watch);
  ASSERT_FALSE(watch.cells.empty());
  EXPECT_EQ(watch.cells.front().second, 'a');
  EXPECT_EQ(watch.cells.front().first, 2);  // Backspace and Enter not yet delivered
}

// Ctrl-C writes "<Ctrl-C>" right after the typed characters, ends that
// line, beeps 1000 Hz for 100 ms, and ends through the prompted ending with
// exit code 1. What the child saw is written to stderr for the matcher.
void reportAndExit(int code) {
  std::string seen = "rows:";
  for (int r = 1; r <= 5; ++r) seen += "[" + platform::screen::rowText(r) + "]";
  seen += " tones:";
  for (const auto& e : platform::script::tones())
    seen += " " + std::to_string(e.timeMs) + "=" + std::to_string(e.frequencyHz);
  seen += " code:" + std::to_string(code) + "\n";
  std::fputs(seen.c_str(), stderr);
}

TEST_F(LineEditorDeathTest, CtrlCEndsWithPromptAndCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::testing::setExitObserver(reportAndExit);
        platform::screen::write("? ");
        platform::script::keysAt(0,
                                 "ab\x03"
                                 "cd");
        platform::script::keysAt(5000, "k");
        rt::RtString line = rt::editLine();
      },
      ::testing::ExitedWithCode(1),
      "rows:\\[\\? ab<Ctrl-C>\\]\\[\\]\\[Press any key\\.\\.\\.\\]"
      ".* tones: 0=1000 100=0 100=1000 350=0.* code:1");
}

}  // namespace
