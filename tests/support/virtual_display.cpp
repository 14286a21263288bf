// Xvfb started with -displayfd, so it picks a free display number and says
// which; the tools are run with DISPLAY set to it.
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tovrin_test {

// Runs an X server as a child process and drives it through command-line tools, each a child of
// its own. The server inherits the pipe's write end and sends its display number there: "7" and a
// line end make name_ ":7". If no digit comes, through a failed start or 10 s of silence, name_
// stays empty and started() is false. waitForWindow, windowSize and capture all go through tool,
// which sets DISPLAY from name_.
VirtualDisplay::VirtualDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    const std::string answerFd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", answerFd.c_str(), "-nolisten", "tcp", "-screen",
          "0", screen.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // pid_ is -1 without a server, and signalling -1 would reach every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void VirtualDisplay::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The process has been reaped and its number may be used again, so the destructor must not
  // signal it.
  pid_ = -1;
}

std::string VirtualDisplay::tool(const std::vector<std::string>& args, bool* ok) const {
  if (ok != nullptr) *ok = false;
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the tool; the copy that dup2 puts on
  // stdout stays open.
  if (args.empty() || pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    setenv("DISPLAY", name_.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end open, the read loop would never see the end of the output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waiting comes after reading, since a tool that fills the pipe could not exit until it is
  // emptied.
  if (pid > 0) waitpid(pid, &status, 0);
  if (ok != nullptr) *ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string VirtualDisplay::waitForWindow(const std::string& name, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    bool ok = false;
    // The anchors make xdotool's pattern cover the whole name, not a part of it.
    std::string ids = tool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &ok);
    if (ok && !ids.empty()) {
      const std::string id = ids.substr(0, ids.find('\n'));
      tool({"xdotool", "windowfocus", "--sync", id});
      return id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

bool VirtualDisplay::windowSize(const std::string& id, int& width, int& height) const {
  width = height = 0;
  bool ok = false;
  const std::string geometry = tool({"xdotool", "getwindowgeometry", "--shell", id}, &ok);
  if (!ok) return false;
  for (const char* key : {"WIDTH=", "HEIGHT="}) {
    // The line end before the key ties it to the start of a line; at + 1 steps over it.
    const std::size_t at = geometry.find(std::string("\n") + key);
    if (at == std::string::npos) return false;
    (key[0] == 'W' ? width : height) =
        std::atoi(geometry.c_str() + at + 1 + std::string(key).size());
  }
  return true;
}

bool VirtualDisplay::capture(const std::string& id, PngImage& image) const {
  // The process and window ids keep captures by tests running side by side apart.
  const std::string path = "/tmp/tovrin_capture_" + std::to_string(getpid()) + "_" + id + ".png";
  bool ok = false;
  tool({"import", "-window", id, "png24:" + path}, &ok);
  ok = ok && readPng(path, image);
  std::remove(path.c_str());
  return ok;
}

}  // namespace tovrin_test
