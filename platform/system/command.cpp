// The command interpreter service on POSIX: the redirections parsed out of
// the line and opened here with open(2), the command started with
// posix_spawn(3) from an argument vector (never a command text built for a
// shell), uname(2) for "ver", waitpid(2) for the status. The wait blocks in
// poll(2) on a pidfd of the child and the keyboard's descriptor, with the
// time limit as its timeout.
#include "platform/system/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files/dos_names.h"
#include "platform/input/keyboard.h"
#include "platform/input/waits.h"
#include "platform/system/process.h"
#include "platform/system/standard_output.h"

namespace platform::command {
namespace {

constexpr int64_t defaultLimitMs = 5000;
constexpr int64_t longestLimitMs = INT32_MAX;
constexpr int fallbackLookMs = 10;  // without a pidfd: how often the child is looked at

bool isBlank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The line with its output redirections taken out. output is the descriptor
// of the last one (-1: none); failed when a redirection had no name or its
// file could not be opened.
struct Parsed {
  std::string command;
  int output = -1;
  bool failed = false;
};

int openRedirection(std::string_view name, bool append) {
  const std::string path = files::mapName(name);
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The name after ">" or ">>": a "quoted name", or the characters up to a
// blank or the next redirection or pipe. Advances at past it.
std::string_view redirectionName(std::string_view line, std::size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  std::size_t start = at;
  if (at < line.size() && line[at] == '"') {
    start = ++at;
    while (at < line.size() && line[at] != '"') ++at;
    std::string_view name = line.substr(start, at - start);
    if (at < line.size()) ++at;  // the closing quote
    return name;
  }
  while (at < line.size() && !isBlank(line[at]) && line[at] != '>' && line[at] != '<' &&
         line[at] != '|') {
    ++at;
  }
  return line.substr(start, at - start);
}

// Takes every ">" and ">>" outside double quotes out of the line and opens
// its file, as the interpreter would: each one is created (or emptied), the
// last one receives the output.
Parsed parse(std::string_view line) {
  Parsed parsed;
  bool quoted = false;
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '"') quoted = !quoted;
    if (c != '>' || quoted) {
      parsed.command += c;
      ++at;
      continue;
    }
    const bool append = at + 1 < line.size() && line[at + 1] == '>';
    at += append ? 2 : 1;
    const std::string_view name = redirectionName(line, at);
    if (parsed.output >= 0) ::close(parsed.output);
    parsed.output = name.empty() ? -1 : openRedirection(name, append);
    if (parsed.output < 0) {
      if (name.empty()) errno = EINVAL;
      parsed.failed = true;
      return parsed;
    }
    parsed.command += ' ';  // the redirection separated what stood on its sides
  }
  parsed.command = std::string(trimmed(parsed.command));
  return parsed;
}

// "ver", alone or with arguments, in any letter case.
bool isVersionCommand(std::string_view command) {
  if (command.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (lower(command[i]) != "ver"[i]) return false;
  }
  return command.size() == 3 || isBlank(command[3]) || command[3] == '/';
}

// The platform's own answer to "ver": one line naming the running kernel.
int answerVersion(int output) {
  utsname system{};
  if (::uname(&system) != 0) return -1;
  const std::string line = std::string(system.sysname) + " version " + system.release + "\n";
  if (output < 0) return 0;
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t put = ::write(output, line.data() + written, line.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 1;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// A descriptor that becomes readable when child ends (Linux 5.3 on), or -1.
// Called through syscall(2): the C library's header for it is not usable
// from C++ everywhere.
int pidfdOf(pid_t child) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
#else
  (void)child;
  return -1;
#endif
}

int64_t monotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// TOVRIN_COMMAND_TIMEOUT_MS: a whole number of milliseconds from 1 on;
// unset, empty, 0 or anything else gives the default.
int64_t timeLimitMs() {
  const char* text = std::getenv("TOVRIN_COMMAND_TIMEOUT_MS");
  if (text == nullptr || *text == '\0') return defaultLimitMs;
  int64_t ms = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return defaultLimitMs;
    ms = std::min(ms * 10 + (*c - '0'), longestLimitMs);
  }
  return ms > 0 ? ms : defaultLimitMs;
}

// The status waitpid gives as the service reports it.
int statusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return statusOf(status);
}

// Waits for child, the leader of its own process group, at most the time
// limit; then the whole group is killed. While it waits, keys that arrive
// are taken in, so a Ctrl-C ends the program as at a key wait (and the
// ending kills the group). Never spins: one poll until the child ends, a
// key comes or the time is up.
int waitWithLimit(pid_t child) {
  const int64_t deadlineMs = monotonicMs() + timeLimitMs();
  const int childFd = pidfdOf(child);
  int keysFd = keyboard::watchFd();
  int status = -1;
  for (;;) {
    int raw = 0;
    const pid_t done = ::waitpid(child, &raw, WNOHANG);
    if (done == child) {
      status = statusOf(raw);
      break;
    }
    if (done < 0 && errno != EINTR) break;
    const int64_t leftMs = deadlineMs - monotonicMs();
    if (leftMs <= 0) {
      ::kill(-child, SIGKILL);
      status = reap(child);
      break;
    }
    pollfd fds[2] = {{childFd, POLLIN, 0}, {keysFd, POLLIN, 0}};
    const int64_t waitMs = childFd >= 0 ? leftMs : std::min<int64_t>(leftMs, fallbackLookMs);
    if (::poll(fds, 2, static_cast<int>(waitMs)) <= 0) continue;
    if ((fds[1].revents & POLLNVAL) != 0)
      keysFd = -1;
    else if (fds[1].revents != 0)
      waits::takeInput();
  }
  if (childFd >= 0) ::close(childFd);
  return status;
}

// Starts program with arguments, its output on output (or /dev/null), its
// input and standard error on /dev/null, in a session of its own, and waits
// for it within the time limit. The status, or -1 (errno set) when it could
// not be started.
int spawnAndWait(const std::string& program, char* const arguments[], int output) {
  process::installSignalHandlers();  // every fatal signal ends the child's group too
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  const bool searched = program.find('/') == std::string::npos;
  const int error =
      searched ? ::posix_spawnp(&child, program.c_str(), &actions, &attributes, arguments, environ)
               : ::posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return -1;
  }
  process::setRunningChildGroup(child);  // a session leader: its group is its own id
  const int status = waitWithLimit(child);
  process::setRunningChildGroup(0);
  return status;
}

}  // namespace

int run(std::string_view commandLine) {
  standard_output::release();  // its output goes before the command's, and the wait
  Parsed parsed = parse(commandLine);
  if (parsed.failed) return -1;
  const char* comspec = std::getenv("COMSPEC");
  int status;
  if (comspec != nullptr && *comspec != '\0') {
    const std::string program = comspec;
    char slashC[] = "/c";
    char* const arguments[] = {const_cast<char*>(program.c_str()), slashC, parsed.command.data(),
                               nullptr};
    status = spawnAndWait(program, arguments, parsed.output);
  } else if (isVersionCommand(parsed.command)) {
    status = answerVersion(parsed.output);
  } else {
    const std::string program = "/bin/sh";
    char name[] = "sh";
    char dashC[] = "-c";
    char* const arguments[] = {name, dashC, parsed.command.data(), nullptr};
    status = spawnAndWait(program, arguments, parsed.output);
  }
  if (parsed.output >= 0) {
    const int saved = errno;
    ::close(parsed.output);
    errno = saved;
  }
  return status;
}

}  // namespace platform::command
