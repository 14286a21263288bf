// The start-up's options from the environment: TOVRIN_DISPLAY's names,
// a name that is no display's, and TOVRIN_SCREENSHOT.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

using platform::DisplayChoice;
using StartOptionsTest = tovrin_test::Test;

// Names match exactly, case included: "Window" falls back to standard with a warning, while unset
// and empty give standard silently.
TEST_F(StartOptionsTest, TheDisplayIsChosenByItsName) {
  const struct {
    const char* value;
    DisplayChoice choice;
    const char* said;
  } cases[] = {
      {nullptr, DisplayChoice::standard, ""},
      {"", DisplayChoice::standard, ""},
      {"terminal", DisplayChoice::terminal, ""},
      {"window", DisplayChoice::window, ""},
      {"transcript", DisplayChoice::transcript, ""},
      {"Window", DisplayChoice::standard,
       "tovrin: TOVRIN_DISPLAY=Window names no display (terminal, window, transcript); ignored\n"},
      {"x11", DisplayChoice::standard,
       "tovrin: TOVRIN_DISPLAY=x11 names no display (terminal, window, transcript); ignored\n"},
  };
  for (const auto& c : cases) {
    setEnvironment("TOVRIN_DISPLAY", c.value);
    ::testing::internal::CaptureStderr();
    // The call sits between the start and end of the capture because the warning is written while
    // the options are chosen. Reading the capture also ends it, which the next row needs, as gtest
    // allows only one stderr capture at a time.
    const platform::StartOptions options = platform::chosenOptions();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << (c.value ? c.value : "unset");
    EXPECT_EQ(options.display, c.choice) << (c.value ? c.value : "unset");
  }
}

TEST_F(StartOptionsTest, TheScreenshotIsTheFileNamed) {
  // Cleared first, so a value inherited from the caller's environment cannot fail the empty case.
  setEnvironment("TOVRIN_SCREENSHOT", nullptr);
  EXPECT_EQ(platform::chosenOptions().screenshot, "");
  setEnvironment("TOVRIN_SCREENSHOT", "pictures/visit.png");
  // The second call sees the new value, so the variable is read afresh each time, and the relative
  // path comes back unchanged.
  EXPECT_EQ(platform::chosenOptions().screenshot, "pictures/visit.png");
}

// What the command line gives wins over the environment, which is then
// not looked at.
TEST_F(StartOptionsTest, TheCommandLineWinsOverTheEnvironment) {
  // "bogus" names no display, so reading it would put a warning on stderr; the empty capture below
  // shows it was skipped.
  setEnvironment("TOVRIN_DISPLAY", "bogus");
  setEnvironment("TOVRIN_SCREENSHOT", "environment.png");
  ::testing::internal::CaptureStderr();
  const platform::StartOptions options = platform::chosenOptions("transcript", "line.png");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(options.display, DisplayChoice::transcript);
  EXPECT_EQ(options.screenshot, "line.png");
}

}  // namespace
