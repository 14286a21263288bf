// The prompted input statements through the scripted platform: the loop of
// prompt, line, scan and report, Esc, the narrow results and every entry
// point.
#include "runtime/console/prompted_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/numeric/fpu.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/testing/script.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/output_routing.h"
#include "support/fixture.h"
#include "support/string_buffers.h"

namespace {

using platform::screen::rowText;

class PromptedInputTest : public tovrin_test::Test {
 protected:
  void type(const std::string& keys) { platform::script::keysAt(0, keys); }
};

TEST_F(PromptedInputTest, ValidNumberAtOnce) {
  type("2\r");
  EXPECT_EQ(rt::inputInteger("1.Yes/2.No "), 2);
  EXPECT_EQ(rowText(1), "1.Yes/2.No 2");
  EXPECT_EQ(platform::screen::cursorColumn(), 1);
  EXPECT_EQ(platform::screen::cursorRow(), 2);
  EXPECT_TRUE(platform::script::tones().empty());
}

// A fault is reported under the line, then the prompt comes again at the
// start of a new line after one empty line.
TEST_F(PromptedInputTest, InvalidLineIsReportedAndAskedAgain) {
  type("12x\r2\r");
  EXPECT_EQ(rt::inputInteger("1.Yes/2.No "), 2);
  EXPECT_EQ(rowText(1), "1.Yes/2.No 12x");
  EXPECT_EQ(rowText(2), "             └──[Invalid character]");
  EXPECT_EQ(rowText(3), "");
  EXPECT_EQ(rowText(4), "1.Yes/2.No 2");
  EXPECT_EQ(platform::script::tones().size(), 3u);
}

// Nothing typed, a line of spaces, and a line lost off its row all ask
// again at once, with no report and no tone.
TEST_F(PromptedInputTest, NothingTypedAsksAgainSilently) {
  // The first prompt ends in column 75: the fifth character echoes in
  // column 80 and the line is lost.
  platform::screen::write(std::string(64, '.').c_str());
  type("12345\r   \r9\r");
  EXPECT_EQ(rt::inputLong("1.Yes/2.No "), 9);
  EXPECT_EQ(rowText(1), std::string(64, '.') + "1.Yes/2.No 12345");
  EXPECT_EQ(rowText(2), "1.Yes/2.No");
  EXPECT_EQ(rowText(3), "1.Yes/2.No");
  EXPECT_EQ(rowText(4), "1.Yes/2.No 9");
  EXPECT_TRUE(platform::script::tones().empty());
}

TEST_F(PromptedInputTest, EscReturnsZeroAndDoesNotAskAgain) {
  type("12\x1b");
  EXPECT_EQ(rt::inputInteger("1.Yes/2.No "), 0);
  EXPECT_EQ(rowText(1), "1.Yes/2.No");
  EXPECT_EQ(rowText(2), "");
  EXPECT_EQ(platform::screen::cursorRow(), 2);
  type("\x1b");
  EXPECT_EQ(rt::inputReal(" "), 0.0);
  type("abc\x1b");
  EXPECT_EQ(std::string(rt::cStr(rt::inputText("> "))), "");
  EXPECT_EQ(rt::inputCancelled(), 1);
}

// The start column is measured before every prompt: after "Age" the first
// report points three columns further right than the later ones.
TEST_F(PromptedInputTest, StartColumnMeasuredBeforeEveryPrompt) {
  platform::screen::write("Age");
  type("x\rx\r5\r");
  EXPECT_EQ(rt::inputInteger("? "), 5);
  EXPECT_EQ(rowText(1), "Age? x");
  EXPECT_EQ(rowText(2), "     └──[Invalid character]");
  EXPECT_EQ(rowText(4), "? x");
  EXPECT_EQ(rowText(5), "  └──[Invalid character]");
  EXPECT_EQ(rowText(7), "? 5");
}

TEST_F(PromptedInputTest, MissingNumberPointsPastTheSign) {
  type("-\r3\r");
  EXPECT_EQ(rt::inputInteger(""), 3);
  EXPECT_EQ(rowText(1), "-");
  EXPECT_EQ(rowText(2), " └──[Missing a number]");
}

TEST_F(PromptedInputTest, NarrowResultsAndSpaces) {
  type("  -12 \r65535\r65535\r32768\r-32769\r65537\r");
  EXPECT_EQ(rt::inputInteger(""), -12);
  EXPECT_EQ(rt::inputInteger(""), -1);
  EXPECT_EQ(rt::inputLong(""), 65535);
  EXPECT_EQ(rt::inputInt(""), -32768);
  EXPECT_EQ(rt::inputInteger(""), 32767);
  EXPECT_EQ(rt::inputInteger(""), 1);
  EXPECT_TRUE(platform::script::tones().empty());
}

TEST_F(PromptedInputTest, Reals) {
  platform::fpu::enableTraps();
  type("1.5\r1E400\r0.1\r1E39\r-2.5\r");
  const double a = rt::inputReal("");
  const double b = rt::inputReal("");
  const float c = rt::inputSingle("");
  const float d = rt::inputFloat("");
  const float e = rt::inputSingle("");
  platform::fpu::disableTraps();
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, std::numeric_limits<double>::infinity());
  EXPECT_EQ(c, 0.1f);
  EXPECT_EQ(d, std::numeric_limits<float>::infinity());
  EXPECT_EQ(e, -2.5f);
}

// Every entry point without a prompt writes nothing before the line and
// gives the wide result.
struct WholeEntry {
  const char* name;
  int32_t (*read)();
};
struct RealEntry {
  const char* name;
  double (*read)();
};

class WholeEntryTest : public PromptedInputTest,
                       public ::testing::WithParamInterface<WholeEntry> {};
class RealEntryTest : public PromptedInputTest, public ::testing::WithParamInterface<RealEntry> {};

TEST_P(WholeEntryTest, WithoutPrompt) {
  type("65535\r");
  EXPECT_EQ(GetParam().read(), 65535);
  EXPECT_EQ(rowText(1), "65535");
}

TEST_P(RealEntryTest, WithoutPrompt) {
  type("0.3\r");
  EXPECT_EQ(GetParam().read(), 0.30000000000000004);
  EXPECT_EQ(rowText(1), "0.3");
}

TEST_F(PromptedInputTest, TextEntryWithoutPrompt) {
  type("tea\r");
  EXPECT_EQ(std::string(rt::cStr(rt::inputText())), "tea");
  EXPECT_EQ(rowText(1), "tea");
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, WholeEntryTest,
    ::testing::Values(WholeEntry{"inputLong", [] { return rt::inputLong(); }},
                      WholeEntry{"inputInteger", [] { return rt::inputInteger(); }},
                      WholeEntry{"inputInt", [] { return rt::inputInt(); }},
                      WholeEntry{"inputWhole", [] { return rt::inputWhole(); }}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, RealEntryTest,
    ::testing::Values(RealEntry{"inputReal", [] { return rt::inputReal(); }},
                      RealEntry{"inputSingle", [] { return rt::inputSingle(); }},
                      RealEntry{"inputFloat", [] { return rt::inputFloat(); }},
                      RealEntry{"inputNumber", [] { return rt::inputNumber(); }}),
    [](const auto& test) { return std::string(test.param.name); });

// A line lost off its row comes back from inputText as the empty text with
// inputCancelled at 0.
TEST_F(PromptedInputTest, TextLostOffItsRow) {
  platform::screen::write(std::string(75, '.').c_str());
  type("abcde\r");
  EXPECT_EQ(std::string(rt::cStr(rt::inputText(""))), "");
  EXPECT_EQ(rt::inputCancelled(), 0);
  EXPECT_EQ(platform::screen::cursorRow(), 2);
}

// Prompts and their lines go straight to the screen: with the file as the
// only output, nothing reaches "output" and printColumn stays.
TEST_F(PromptedInputTest, PromptsNeverReachTheFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tovrin_prompt_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  rt::setOutputMode(rt::outputToFile);
  type("tea\r7\r");
  rt::RtString wish = rt::inputText("> ");
  const int16_t number = rt::inputInteger("1.Yes/2.No ");
  const bool fileMade = std::filesystem::exists(dir / "output");
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(std::string(rt::cStr(wish)), "tea");
  EXPECT_EQ(number, 7);
  EXPECT_EQ(rowText(1), "> tea");
  EXPECT_EQ(rowText(2), "1.Yes/2.No 7");
  EXPECT_FALSE(fileMade);
  EXPECT_EQ(rt::printColumn(), 1);
}

// The prompt is the statement's own copy and is released; nothing leaks
// across the loop's attempts.
TEST_F(PromptedInputTest, PromptAndLinesAreReleased) {
  type("x\r\r4\rtea\r");
  const std::size_t before = rt::liveStringBuffers();
  {
    EXPECT_EQ(rt::inputInteger("1.Yes/2.No "), 4);
    rt::RtString wish = rt::inputText(" ");
  }
  EXPECT_ALIVE(before);
}

}  // namespace
