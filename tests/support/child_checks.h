// For death tests whose child makes several checks: the first check that
// fails says why on stderr and ends the child with status 1; a child whose
// checks all held says so and ends with 0. The case matches that line, so a
// failure shows its reason rather than a bare exit code:
//
//   EXPECT_EXIT({ check(ok, "why"); allChecksHeld(); }, ExitedWithCode(0), allChecksHeldLine);
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovrin_test {

inline constexpr const char* allChecksHeldLine = "all checks held";

inline void check(bool holds, const std::string& reason) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", reason.c_str());
  std::exit(1);
}

[[noreturn]] inline void allChecksHeld() {
  std::fprintf(stderr, "%s\n", allChecksHeldLine);
  std::exit(0);
}

}  // namespace tovrin_test
