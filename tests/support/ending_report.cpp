// The report written at the end of a death test's child.
#include "support/ending_report.h"

#include <cstdio>

#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"

namespace tovrin_test {
namespace {

// Writes how the process ended to stderr, one bracketed line per subject, so a test can match each
// on its own. reportAtExit only registers report as the exit observer, so a child must call it
// before the code that ends it.
void report(int code) {
  std::fprintf(stderr, "[exit %d at %lld ms]\n", code,
               static_cast<long long>(platform::clock::nowMs()));
  const auto rows = platform::screen::text();
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::fprintf(stderr, "[row %zu:%s]\n", r + 1, rows[r].c_str());
  std::fprintf(stderr, "[cursor %d,%d]\n", platform::screen::cursorColumn(),
               platform::screen::cursorRow());
  std::fprintf(stderr, "[tones");
  // A tone of 440 Hz at 120 ms adds " 120:440"; without tones the line is "[tones]".
  for (const auto& e : platform::script::tones()) {
    std::fprintf(stderr, " %lld:%d", static_cast<long long>(e.timeMs), e.frequencyHz);
  }
  std::fprintf(stderr, "]\n");
}

}  // namespace

void reportAtExit() { platform::testing::setExitObserver(report); }

}  // namespace tovrin_test
