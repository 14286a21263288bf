// Processes a test starts through the program under test: the ids a
// stand-in program wrote down and whether each is gone; and a call made in
// a child process, so that a call that would hang fails the test instead.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tovrin_test {

// The process ids written in a file, blank-separated (none when it is
// missing).
std::vector<pid_t> processIdsIn(const std::string& path);

// Gone: no such process, or one that has ended and only waits for its
// parent to collect its status (a zombie runs nothing).
bool processGone(pid_t id);

// A killed process takes a moment to go: true once it is gone, false when
// it is still there after 5 s.
bool processGoes(pid_t id);

// Runs body in a child process and gives the exit status it returned, or
// -1 when it had not returned after guardMs (it is killed then) or did not
// end by returning. For calls that hang when the fault they test is back.
int inAChild(const std::function<int()>& body, int guardMs);

}  // namespace tovrin_test
