// Processes of the tests, on /proc, fork(2) and a pidfd.
#include "support/processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

namespace tovrin_test {

// Follows processes by id through /proc and runs a function in a forked child under a time limit.
// processGoes polls processGone, while inAChild waits for its own child and collects it.
std::vector<pid_t> processIdsIn(const std::string& path) {
  std::ifstream in(path);
  std::vector<pid_t> ids;
  for (pid_t id = 0; in >> id;) ids.push_back(id);
  return ids;
}

bool processGone(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // Searching from the end copes with a name that holds a parenthesis, as in "7 (a) b) Z".
  const std::size_t afterName = line.rfind(')');  // the name may hold anything
  return afterName != std::string::npos && line.compare(afterName + 1, 2, " Z") == 0;
}

bool processGoes(pid_t id) {
  for (int look = 0; look < 500; ++look) {
    if (processGone(id)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int inAChild(const std::function<int()>& body, int guardMs) {
  const pid_t child = ::fork();
  // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
  // buffers. Only the low 8 bits survive: 256 arrives as 0.
  if (child == 0) ::_exit(body() & 0xFF);
  if (child < 0) return -1;
  const int childFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (childFd >= 0) {
    pollfd ended{childFd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&ended, 1, guardMs)) < 0 && errno == EINTR) {
    }
    // The kill lets the waitpid below return; a death by signal then gives -1.
    if (ready != 1) ::kill(child, SIGKILL);
    ::close(childFd);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tovrin_test
