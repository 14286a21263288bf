// The pseudo-terminal session over libvterm, and the piped run.
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

// Runs a program under test as a child process and captures what it writes, either on a
// pseudo-terminal whose bytes go through libvterm or over pipes and temporary files. In the
// terminal case output arrives through Impl::pump, which feeds the emulator; the emulator's
// callbacks and cells then answer the screen queries. No thread reads in the background, so the
// screen stands still until a waiting method pumps. Timed waits for a child go through reap, which
// takes a callback so that data keeps moving while it waits.
extern char** environ;

namespace tovrin_test {
namespace {

// The monotonic clock keeps deadlines right when the system's time of day is changed. 2 s and
// 345678901 ns give 2345.
int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The lead byte carries the top bits and each following byte six more: U+00E9 gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string cellText(const VTermScreenCell& cell) {
  std::string out;
  // Zero is a cell nothing was written to; the all-ones value is how libvterm marks the cell
  // covered by the right half of a wide character. Both read as a blank, so a wide character shows
  // up in a row followed by a space.
  if (cell.chars[0] == 0 || cell.chars[0] == static_cast<uint32_t>(-1)) return " ";
  // A cell can hold a base character and its combining marks. The list ends at a zero, or at the
  // array's end when it is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    appendUtf8(out, cell.chars[i]);
  return out;
}

std::string trimRight(std::string s) {
  // For a string of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The child's environment: the test's own, with the terminal's variables set.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra, bool terminal) {
  std::vector<std::string> env;
  auto named = [](std::string_view entry, std::string_view nameAndEquals) {
    return entry.substr(0, nameAndEquals.size()) == nameAndEquals;
  };
  bool termGiven = false;
  for (const std::string& e : extra) termGiven = termGiven || named(e, "TERM=");
  auto dropped = [&](std::string_view entry) {
    for (std::string_view name : {"TERM=", "LANG=", "LC_ALL=", "LINES=", "COLUMNS="}) {
      if (named(entry, name)) return true;
    }
    for (const std::string& e : extra) {  // an extra entry replaces the test's own
      // The name is compared together with its equals sign: an extra "FOO=1" drops an inherited
      // "FOO=2" but leaves "FOOBAR=3".
      if (named(entry, std::string_view(e).substr(0, e.find('=') + 1))) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!dropped(*e)) env.emplace_back(*e);
  }
  // The inherited TERM has been dropped in either case, so a piped program gets no TERM unless
  // extra brings one.
  if (terminal && !termGiven) env.emplace_back("TERM=xterm-256color");
  env.emplace_back("LANG=C.UTF-8");
  for (const std::string& e : extra) env.push_back(e);
  return env;
}

// To be called in a forked child. The pointer arrays borrow the callers' strings, which stay valid
// until execve replaces the process. execve does not search PATH, so program must be a path.
[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The test runner may have signals blocked or ignored; the program starts clean.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // execve resets caught signals by itself but leaves ignored ones ignored, such as the SIGPIPE
  // that runPiped ignores in the test process. The calls for SIGKILL and SIGSTOP fail without
  // effect.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  execve(program.c_str(), argv.data(), envp.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run or be flushed twice. A program that could not be executed shows up as exit code
  // 127, as in a shell.
  _exit(127);
}

// The forkpty child of a session whose program runs as a job: the session
// leader, which puts the program in a process group of its own in the
// foreground and waits for it. The program's pid, then its wait status, go
// to report.
[[noreturn]] void leadJob(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, int report) {
  const pid_t job = fork();
  if (job == 0) {
    // Parent and child both make this call, so the group exists whichever of them runs first. The
    // child needs it before it can hand the terminal to its own group.
    setpgid(0, 0);
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);  // a background group asks for the terminal
    // In its new group the job is in the background, where tcsetpgrp would raise SIGTTOU and stop
    // it. With the signal blocked the call goes through; execChild empties the mask again.
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(STDIN_FILENO, getpid());
    execChild(program, args, env);
  }
  setpgid(job, job);
  // The leader has to outlive the job to report on it, so hang-ups and keyboard signals must not
  // end or stop it. This comes after the fork, so the job does not inherit it.
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_IGN);
  int raw = 0;
  if (::write(report, &job, sizeof job) < 0) {
  }
  // Without WUNTRACED this returns for a job that has ended, not for one that has stopped, so the
  // leader stays in place while the program is suspended.
  while (waitpid(job, &raw, 0) < 0 && errno == EINTR) {
  }
  // The raw wait status is sent because the leader's own exit code could not tell a death by
  // signal from an ordinary exit.
  if (::write(report, &raw, sizeof raw) < 0) {
  }
  _exit(0);
}

// On Linux a raw status of 256 decodes to exit code 1, and a raw status of 9 to death by signal 9.
ExitStatus statusFrom(int raw) {
  ExitStatus s;
  if (WIFEXITED(raw)) {
    s.exited = true;
    s.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    s.signal = WTERMSIG(raw);
  }
  return s;
}

// Waits for the child up to deadlineMs (absolute); kills it then.
ExitStatus reap(pid_t pid, int64_t deadlineMs, const std::function<void(int)>& whileWaiting) {
  // An invalid pid must stop here: waitpid and kill give 0 and negative numbers a wider meaning,
  // and kill(-1) would signal every process the test may signal.
  if (pid <= 0) return ExitStatus{};
  for (;;) {
    int raw = 0;
    const pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) return statusFrom(raw);
    if (r < 0) return ExitStatus{};
    // Checked after waitpid, so a child that has already ended is reported as ended even when the
    // deadline has passed.
    if (nowMs() >= deadlineMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      ExitStatus s = statusFrom(raw);
      // Set on top of the decoded status, so exitedWith and killedBy are both false after a
      // timeout, while describe still says how the child ended.
      s.timedOut = true;
      return s;
    }
    // More than a delay: the callback drains output or feeds input, without which the child could
    // block on a full buffer and not end.
    whileWaiting(10);
  }
}

// Whether the process is stopped (its state in /proc is T or t).
bool stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // In "12 (a) b) T 1" the last parenthesis closes the name and the state letter stands two places
  // after it. If the process is gone the line is empty and the answer is false.
  const std::size_t end = stat.rfind(')');  // the name in parentheses may hold anything
  return end != std::string::npos && end + 2 < stat.size() &&
         (stat[end + 2] == 'T' || stat[end + 2] == 't');
}

}  // namespace

std::string describe(const ExitStatus& s) {
  std::ostringstream out;
  if (s.timedOut) out << "timed out, then ";
  if (s.exited) {
    out << "exited with " << s.code;
  } else if (s.signal != 0) {
    out << "killed by signal " << s.signal << " (" << strsignal(s.signal) << ")";
  } else {
    out << "unknown";
  }
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& status) {
  return os << describe(status);
}

// Compares member by member, because padding bytes in the structure could differ between equal
// settings.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describeSettings(const termios& t) {
  std::ostringstream out;
  out << std::hex << "iflag " << t.c_iflag << " oflag " << t.c_oflag << " cflag " << t.c_cflag
      << " lflag " << t.c_lflag << " cc";
  // cc_t is a character type; without the cast the control characters would be written raw instead
  // of as numbers.
  for (cc_t c : t.c_cc) out << ' ' << static_cast<int>(c);
  return out.str();
}

// The emulator's callbacks hold this object's address, so it must stay in one place for the
// session's life; the unique_ptr sees to that.
struct TerminalSession::Impl {
  int master = -1;
  int slave = -1;  // kept open here so the settings outlive the program
  pid_t pid = -1;
  // Once set, pid must not be signalled or waited for again, as the system may give the number to
  // another process.
  bool reaped = false;
  ExitStatus status;
  termios before{};
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::vector<std::string> scrollback;
  std::string output;
  bool alternate = false;
  bool mouse = false;
  bool cursorVisible = true;
  bool answers = true;  // the emulator's answers go to the program
  pid_t reader = -1;    // the output reader, until reaped
  pid_t leader = -1;    // asJob: the session leader waiting for the program, until reaped
  int jobReport = -1;   // asJob: where the leader tells the program's wait status

  // The process that ends when the program has: the program, or its leader.
  pid_t waited() const { return leader > 0 ? leader : pid; }

  // The program's status, once the waited process has ended with raw.
  ExitStatus endedWith(int raw) {
    if (leader <= 0) return statusFrom(raw);
    leader = -1;
    int programRaw = 0;
    if (::read(jobReport, &programRaw, sizeof programRaw) == sizeof programRaw)
      return statusFrom(programRaw);
    return ExitStatus{};
  }

  // Waits for the program to end until deadlineMs, reading its output;
  // kills it then.
  ExitStatus reapProgram(int64_t deadlineMs) {
    if (leader <= 0) return reap(pid, deadlineMs, [&](int ms) { pump(ms); });
    const ExitStatus ofLeader = reap(leader, deadlineMs, [&](int ms) { pump(ms); });
    // The 0 is unused: with a leader, endedWith takes the status from the report pipe.
    if (!ofLeader.timedOut) return endedWith(0);
    // On a timeout reap has killed the leader alone. The program is a separate process and has to
    // be killed here.
    kill(pid, SIGKILL);
    leader = -1;
    return ofLeader;
  }

  // libvterm hands over a line as it leaves the top of the screen. Trimming it as row() does makes
  // scrollback lines comparable with screen rows.
  static int pushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::string line;
    for (int i = 0; i < cols; ++i) line += cellText(cells[i]);
    self->scrollback.push_back(trimRight(line));
    return 1;
  }

  static int setProperty(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) self->mouse = value->number != VTERM_PROP_MOUSE_NONE;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    return 1;
  }

  // libvterm calls this while pump is feeding it output. Written to the master, the answer reaches
  // the program as if typed.
  static void answer(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->answers && self->master >= 0 && ::write(self->master, bytes, length) < 0) {
    }
  }

  // Reads what has arrived within waitMs into the emulator. True when any came.
  bool pump(int waitMs) {
    if (master < 0) {
      // After hangUp there is nothing to poll; sleeping instead keeps loops such as the one in
      // reap from spinning.
      if (waitMs > 0) usleep(static_cast<useconds_t>(waitMs) * 1000);
      return false;
    }
    pollfd p{master, POLLIN, 0};
    // A hang-up without data does not set POLLIN and counts as nothing arrived, which lets the
    // draining loops end.
    if (poll(&p, 1, waitMs) <= 0 || (p.revents & POLLIN) == 0) return false;
    char buffer[8192];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vt, buffer, static_cast<size_t>(n));
    vterm_screen_flush_damage(screen);
    return true;
  }
};

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& args,
                                 int columns, int rows,
                                 const std::vector<std::string>& extraEnvironment,
                                 const SessionOptions& options)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.vt = vterm_new(rows, columns);
  vterm_set_utf8(s.vt, 1);
  vterm_output_set_callback(s.vt, &Impl::answer, &s);
  s.answers = options.emulatorAnswers;
  s.screen = vterm_obtain_screen(s.vt);
  // Static because libvterm keeps the pointer rather than a copy. Sessions can share the table,
  // since each passes its own Impl as the user pointer.
  static VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = &Impl::pushLine;
  callbacks.settermprop = &Impl::setProperty;
  vterm_screen_set_callbacks(s.screen, &callbacks, &s);
  vterm_screen_enable_altscreen(s.screen, 1);
  // A screen must be reset before use. Coming last, the reset already reports its initial
  // properties through the callbacks.
  vterm_screen_reset(s.screen, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  const std::vector<std::string> env = childEnvironment(extraEnvironment, true);
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps stray pipe ends out of the programs started here; the copies dup2 makes
  // lose the flag and survive. A return from here leaves pid at -1, which the other methods take
  // as no program.
  if (!options.outputReader.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) return;
  int report[2] = {-1, -1};
  if (options.asJob && pipe2(report, O_CLOEXEC) != 0) return;
  int go[2] = {-1, -1};  // the child waits until the settings before it are taken
  if (pipe2(go, O_CLOEXEC) != 0) return;
  s.pid = forkpty(&s.master, nullptr, nullptr, &size);
  if (s.pid == 0) {
    // No byte is sent through this pipe: the read ends when the last write end closes. The child
    // must drop its own copy first, or it would wait for itself.
    close(go[1]);
    char byte = 0;
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (pipeFds[1] >= 0) dup2(pipeFds[1], STDOUT_FILENO);
    if (options.asJob) leadJob(program, args, env, report[1]);
    execChild(program, args, env);
  }
  close(go[0]);
  if (s.pid >= 0) {
    // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
    s.slave = open(ptsname(s.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // A master inherited by a program started later would keep the terminal alive after hangUp
    // closes ours.
    fcntl(s.master, F_SETFD, FD_CLOEXEC);
    tcgetattr(s.slave, &s.before);  // as forkpty made them: the program has not run yet
  }
  // Lets the child go on, so it must follow the tcgetattr above.
  close(go[1]);
  if (s.pid < 0) return;
  if (options.asJob) {
    // With our write end closed, the read below returns at once if the leader dies before
    // reporting, instead of blocking.
    close(report[1]);
    // forkpty returned the leader's pid. It moves to leader, and pid is overwritten with the
    // program's, which leadJob sends first.
    s.leader = s.pid;
    s.jobReport = report[0];
    if (::read(s.jobReport, &s.pid, sizeof s.pid) != sizeof s.pid) s.pid = -1;
  }
  if (pipeFds[0] < 0) return;
  s.reader = fork();
  if (s.reader == 0) {
    dup2(pipeFds[0], STDIN_FILENO);
    // The reader writes on the slave, so its output reaches pump by the same route as the
    // program's own.
    dup2(s.slave, STDOUT_FILENO);
    dup2(s.slave, STDERR_FILENO);
    execChild("/bin/sh", {"-c", options.outputReader}, env);
  }
  // Closed after the fork, since the reader needs them. A write end left open here would keep the
  // reader from seeing the end of its input.
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TerminalSession::~TerminalSession() {
  Impl& s = *impl_;
  // Children already collected appear as -1 and are skipped.
  for (const pid_t child : {s.reaped ? -1 : s.pid, s.leader, s.reader}) {
    if (child <= 0) continue;
    kill(child, SIGKILL);
    int raw = 0;
    waitpid(child, &raw, 0);  // a job's program is its leader's to wait for
  }
  if (s.jobReport >= 0) close(s.jobReport);
  if (s.master >= 0) close(s.master);
  if (s.slave >= 0) close(s.slave);
  // This frees the screen as well, which belongs to the VTerm.
  vterm_free(s.vt);
}

void TerminalSession::send(std::string_view bytes) {
  Impl& s = *impl_;
  while (!bytes.empty() && s.master >= 0) {
    const ssize_t n = ::write(s.master, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Gives up without a report; a test notices through the output that does not come.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool TerminalSession::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  for (;;) {
    // Everything that has arrived is taken in before the condition is tested, and the test happens
    // at least once, even with a timeout of 0.
    while (impl_->pump(0)) {
    }
    if (condition()) return true;
    const int64_t left = deadline - nowMs();
    if (left <= 0) return false;
    // Waits at most 50 ms at a time, so a condition that does not depend on output is looked at
    // again: with 120 ms left it waits 50.
    impl_->pump(static_cast<int>(std::min<int64_t>(left, 50)));
  }
}

// Rows are joined by newlines, so text that wraps onto the next row is not found as one piece.
bool TerminalSession::waitForText(std::string_view text, int timeoutMs) {
  return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeoutMs);
}

// row() trims trailing blanks, so text must not end in any.
bool TerminalSession::waitForRow(int r, std::string_view text, int timeoutMs) {
  return waitFor([&] { return row(r) == text; }, timeoutMs);
}

void TerminalSession::settle(int quietMs, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  // Each arrival starts a new quiet period. The deadline is checked between reads, so the last
  // wait can overrun it by up to quietMs.
  while (nowMs() < deadline && impl_->pump(quietMs)) {
  }
}

int TerminalSession::columns() const {
  int r = 0, c = 0;
  vterm_get_size(impl_->vt, &r, &c);
  return c;
}

int TerminalSession::rows() const {
  int r = 0, c = 0;
  vterm_get_size(impl_->vt, &r, &c);
  return r;
}

std::string TerminalSession::cell(int column, int row) const {
  VTermScreenCell c{};
  // Callers give column first and count from 1; libvterm takes row first and counts from 0, so
  // cell(1, 3) reads {2, 0}. Off the screen the result is a blank.
  if (vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &c) == 0) return " ";
  return cellText(c);
}

bool TerminalSession::cellReversed(int column, int row) const {
  VTermScreenCell c{};
  if (vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &c) == 0) return false;
  return c.attrs.reverse != 0;
}

std::string TerminalSession::row(int r) const {
  std::string line;
  for (int c = 1; c <= columns(); ++c) line += cell(c, r);
  return trimRight(line);
}

std::vector<std::string> TerminalSession::screenRows() const {
  std::vector<std::string> out;
  for (int r = 1; r <= rows(); ++r) out.push_back(row(r));
  return out;
}

std::string TerminalSession::screenText() const {
  std::string out;
  for (int r = 1; r <= rows(); ++r) out += row(r) + "\n";
  return out;
}

int TerminalSession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

int TerminalSession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

bool TerminalSession::alternateScreen() const { return impl_->alternate; }
bool TerminalSession::mouseReporting() const { return impl_->mouse; }
bool TerminalSession::cursorVisible() const { return impl_->cursorVisible; }
std::vector<std::string> TerminalSession::scrollback() const { return impl_->scrollback; }
const std::string& TerminalSession::output() const { return impl_->output; }

// In canonical mode the terminal counts only finished lines: the count is
// taken with the line editing off for a moment.
int TerminalSession::inputWaiting() const {
  termios now{};
  if (impl_->slave < 0 || tcgetattr(impl_->slave, &now) != 0) return -1;
  termios counting = now;
  counting.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // TCSANOW changes the mode without discarding pending input, which TCSAFLUSH would throw away
  // before it was counted.
  tcsetattr(impl_->slave, TCSANOW, &counting);
  int bytes = 0;
  if (ioctl(impl_->slave, FIONREAD, &bytes) != 0) bytes = -1;
  tcsetattr(impl_->slave, TCSANOW, &now);
  return bytes;
}

void TerminalSession::resize(int columns, int rows) {
  Impl& s = *impl_;
  // The emulator and the kernel each keep a size; both must change, or the program would draw for
  // a screen other than the one being read.
  vterm_set_size(s.vt, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (s.master >= 0) ioctl(s.master, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void TerminalSession::hangUp() {
  Impl& s = *impl_;
  if (s.master >= 0) close(s.master);
  // With master at -1, pump, send and resize leave the terminal alone.
  s.master = -1;
  // The settings are read through our own slave descriptor, which the
  // hang-up has made useless: keep the descriptor but nothing reads it.
}

void TerminalSession::sendSignal(int signal) {
  if (impl_->pid > 0 && !impl_->reaped) kill(impl_->pid, signal);
}

pid_t TerminalSession::pid() const { return impl_->pid; }

// More than a query: when the program has ended, this collects it and keeps the status for a later
// waitExit. A stopped program still counts as running.
bool TerminalSession::running() {
  Impl& s = *impl_;
  if (s.pid <= 0 || s.reaped) return false;
  int raw = 0;
  const pid_t waited = s.waited();
  if (waitpid(waited, &raw, WNOHANG) == waited) {
    s.reaped = true;
    s.status = s.endedWith(raw);
    return false;
  }
  return true;
}

ExitStatus TerminalSession::waitExit(int timeoutMs) {
  Impl& s = *impl_;
  if (s.pid <= 0) return ExitStatus{};
  if (!s.reaped) {
    s.status = s.reapProgram(nowMs() + timeoutMs);
    s.reaped = true;
  }
  // Output written just before the end may still be in the terminal's buffer, so reading goes on
  // until 20 ms pass without any. Later calls return the stored status.
  while (s.pump(20)) {
  }
  return s.status;
}

bool TerminalSession::waitStopped(int timeoutMs) {
  Impl& s = *impl_;
  const int64_t deadline = nowMs() + timeoutMs;
  while (!stopped(s.pid)) {
    // Gives up early when the program has ended, as it can no longer stop.
    if (!running() || nowMs() >= deadline) return false;
    s.pump(10);
  }
  while (s.pump(20)) {
  }
  return true;
}

ExitStatus TerminalSession::waitReaderExit(int timeoutMs) {
  Impl& s = *impl_;
  const ExitStatus status = reap(s.reader, nowMs() + timeoutMs, [&](int ms) { s.pump(ms); });
  // Tells the destructor that the reader has been collected.
  s.reader = -1;
  while (s.pump(20)) {
  }
  return status;
}

const termios& TerminalSession::settingsBefore() const { return impl_->before; }

termios TerminalSession::settingsNow() const {
  termios t{};
  tcgetattr(impl_->slave, &t);
  return t;
}

bool TerminalSession::settingsRestored() const {
  return sameSettings(settingsBefore(), settingsNow());
}

namespace {

std::string readAll(int fd) {
  std::string out;
  char buffer[8192];
  // The child wrote through a copy of this descriptor and so moved the shared file offset to the
  // end; reading has to start over.
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

int tempFile() {
  char name[] = "/tmp/tovrin-run-XXXXXX";
  const int fd = mkostemp(name, O_CLOEXEC);
  // The nameless file lives until its last descriptor closes, so nothing is left behind even if
  // the test is killed.
  if (fd >= 0) unlink(name);
  return fd;
}

}  // namespace

PipedRun runPiped(const std::string& program, const std::vector<std::string>& args,
                  std::string_view input, int timeoutMs,
                  const std::vector<std::string>& extraEnvironment,
                  const StandardStreams& streams) {
  PipedRun run;
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  // Files take any amount of output without the parent reading, so the wait has just the input to
  // look after.
  const int out = tempFile();
  const int err = tempFile();
  const std::vector<std::string> env = childEnvironment(extraEnvironment, false);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!streams.outputPath.empty()) {
      // Without O_CREAT the file must already exist; a failure to open it shows up as exit code
      // 126.
      const int file = open(streams.outputPath.c_str(), O_WRONLY | O_CLOEXEC);
      if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(126);
    }
    if (streams.inputClosed) close(STDIN_FILENO);
    if (streams.outputClosed) close(STDOUT_FILENO);
    setsid();  // no controlling terminal: nothing here is a terminal
    execChild(program, args, env);
  }
  close(in[0]);
  if (streams.inputClosed) input = {};
  // A program that does not read would otherwise block the test once the pipe is full. The write
  // now fails with EAGAIN and the rest goes in a later round.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);  // the program may end before it read everything
  int writer = in[1];
  // Called by reap between its checks. It closes the pipe once the input is used up, so the
  // program sees the end of input; with empty input that is the first time the pipe is ready.
  auto feed = [&](int waitMs) {
    if (writer < 0) {
      usleep(static_cast<useconds_t>(waitMs) * 1000);
      return;
    }
    pollfd p{writer, POLLOUT, 0};
    if (poll(&p, 1, waitMs) <= 0) return;
    const ssize_t n = input.empty() ? 0 : ::write(writer, input.data(), input.size());
    if (n > 0) input.remove_prefix(static_cast<size_t>(n));
    if (input.empty() || (n < 0 && errno != EAGAIN)) {
      close(writer);
      writer = -1;
    }
  };
  run.status = pid > 0 ? reap(pid, nowMs() + timeoutMs, feed) : ExitStatus{};
  if (writer >= 0) close(writer);
  run.out = readAll(out);
  run.err = readAll(err);
  close(out);
  close(err);
  return run;
}

PipedSession::PipedSession(const std::string& program, const std::vector<std::string>& args,
                           std::string_view typedAhead,
                           const std::vector<std::string>& extraEnvironment, bool errorWithOutput) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  // Nobody reads yet and the write blocks, so typedAhead must fit in the pipe's buffer.
  if (!typedAhead.empty() && ::write(in[1], typedAhead.data(), typedAhead.size()) < 0) return;
  const std::vector<std::string> env = childEnvironment(extraEnvironment, false);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // With errorWithOutput the error pipe loses its last writer once the parent closes its copy
    // and the child executes the program, so read() finds its end and error() stays empty.
    dup2(errorWithOutput ? out[1] : err[1], STDERR_FILENO);
    setsid();  // no controlling terminal: nothing here is a terminal
    execChild(program, args, env);
  }
  close(in[0]);
  // The parent's write ends must go, or the reads would not see the end after the program has
  // closed its own.
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);  // the program may end before it read everything
  in_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
}

PipedSession::~PipedSession() {
  // 0 means still running. A child that has ended is collected by this same call, and after
  // waitExit pid_ is -1.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, outFd_, errFd_})
    if (fd >= 0) close(fd);
}

void PipedSession::send(std::string_view keys) {
  if (in_ >= 0 && ::write(in_, keys.data(), keys.size()) < 0) {
  }
}

void PipedSession::sendSignal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

void PipedSession::read(int waitMs) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (poll(fds, 2, waitMs) <= 0) return;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    // A hang-up counts as well as data: the read below then returns 0 and marks the end of that
    // pipe.
    if (fds[i].revents == 0) continue;
    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      (i == 0 ? out_ : err_).append(buffer, static_cast<size_t>(n));
    } else {
      close(fds[i].fd);  // the end: poll skips a negative descriptor
      (i == 0 ? outFd_ : errFd_) = -1;
    }
  }
}

// seen refers to out_ or err_, which read() appends to, so each round searches the new text too.
// The search covers the whole output, so text seen earlier matches again.
bool PipedSession::waitFor(const std::string& seen, std::string_view text, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (seen.find(text) == std::string::npos) {
    if (nowMs() >= deadline || (outFd_ < 0 && errFd_ < 0)) return false;
    read(10);
  }
  return true;
}

ExitStatus PipedSession::waitExit(int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  // The input pipe stays open meanwhile, so a program that waits for the end of its input runs
  // into the timeout. Output still in the pipes after the end is read below, within the same
  // deadline.
  const ExitStatus status = reap(pid_, deadline, [&](int ms) { read(ms); });
  while ((outFd_ >= 0 || errFd_ >= 0) && nowMs() < deadline) read(10);
  pid_ = -1;
  return status;
}

}  // namespace tovrin_test
