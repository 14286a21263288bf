// For death tests of the endings: just before the process ends, write what
// the test needs to see on stderr (the screen rows, the cursor, the tone
// trace, the clock), so EXPECT_EXIT can match it.
#pragma once

namespace tovrin_test {

// Installs the report as the process's exit observer.
void reportAtExit();

}  // namespace tovrin_test
