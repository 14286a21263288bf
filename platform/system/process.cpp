// Process endings, the standard descriptors, and the signals.
//
// Every signal whose default action ends the process is caught (the list is
// derived in endsTheProcessByDefault). Its handler puts the terminal back
// with async-signal-safe calls only (the display's way out of its alternate
// screen, mouse reporting off, the saved settings), silences the speaker
// through its signal-safe hook, and then the process dies by the same signal
// with its default action, so the parent sees the real cause. An arithmetic
// trap also writes its line on stderr: "Floating point error: Overflow.",
// "... Divide by 0.", "... Domain.", and "Integer divide by 0." for an
// integer division. SIGTSTP hands the terminal back and stops the process
// the default way; SIGCONT takes the terminal again and has the display
// redraw everything.
#include "platform/system/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/screen/display.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/system/standard_output.h"
#include "platform/system/terminal.h"
#include "platform/testing/testing.h"

namespace platform::process {
namespace {

struct ProcessState {
  void (*exitObserver)(int) = nullptr;
  void (*signalSilencer)() = nullptr;
  bool signalsInstalled = false;
  bool fewCaught = false;     // the handlers of a start without a terminal, before the others
  bool outputFailed = false;  // a write to the standard output failed
};
ProcessState state;
volatile sig_atomic_t runningChildGroup = 0;  // read by the signal handlers

// Kills the running command's whole group; async-signal-safe.
void endRunningChild() {
  const int group = runningChildGroup;
  if (group <= 0) return;
  runningChildGroup = 0;
  ::kill(-group, SIGKILL);
}

// Whether the default action of signal ends the process (terminates it,
// with or without a core dump). That is every signal but those it ignores
// (SIGCHLD, SIGURG, SIGWINCH), those that stop or continue the process, and
// SIGKILL, which no handler can catch. The numbers between the last
// standard signal and SIGRTMIN belong to the C library.
bool endsTheProcessByDefault(int signal) {
  if (signal > SIGSYS && signal < SIGRTMIN) return false;
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH: return false;
    default: return signal >= 1 && signal <= SIGRTMAX;
  }
}

// The signals whose handlers touch the terminal: none of them may interrupt
// another.
sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (endsTheProcessByDefault(s)) sigaddset(&set, s);
  }
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void writeError(const char* text) {
  if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
  }
}

const char* arithmeticMessage(const siginfo_t* info) {
  switch (info->si_code) {
    case FPE_FLTOVF: return "Floating point error: Overflow.\n";
    case FPE_FLTDIV: return "Floating point error: Divide by 0.\n";
    case FPE_FLTINV: return "Floating point error: Domain.\n";
    case FPE_INTDIV:
    case FPE_INTOVF: return "Integer divide by 0.\n";
    default: return nullptr;  // sent by kill or another process: no message
  }
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Restores the default action and raises the signal again. For a fault
// (SIGSEGV, a trap) returning from the handler repeats the faulting
// instruction, which then ends the process the default way.
void dieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  unblock(signal);
  raise(signal);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  endRunningChild();
  terminal::restoreFromSignal();
  standard_output::releaseFromSignal();
  if (state.signalSilencer != nullptr) state.signalSilencer();
  if (signal == SIGFPE && info != nullptr) {
    if (const char* message = arithmeticMessage(info)) writeError(message);
  }
  dieBy(signal);
}

// Stops the process by SIGTSTP's default action, from its handler; returns
// once the process is continued, with the handler in place again.
void stopByDefault() {
  struct sigaction stop {};
  struct sigaction ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  unblock(SIGTSTP);
  raise(SIGTSTP);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void onStop(int) {
  const int saved = errno;
  terminal::handBackFromSignal();
  standard_output::releaseFromSignal();
  stopByDefault();
  terminal::takeBackFromSignal();
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  terminal::takeBackFromSignal();
  errno = saved;
}

// Installs action for signal unless the signal is ignored, which it stays.
// The caller blocks the signals meanwhile, so one that comes between the
// two calls is discarded as the ignored signal it is.
void catchUnlessIgnored(int signal, const struct sigaction& action) {
  struct sigaction old {};
  if (sigaction(signal, &action, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN)
    sigaction(signal, &old, nullptr);
}

[[noreturn]] void dieBySignal(int signal) {
  std::fflush(nullptr);
  dieBy(signal);
  std::_Exit(128 + signal);
}

// The action of every signal that ends the process: onFatalSignal on the
// alternate stack, with all the handled signals blocked meanwhile.
struct sigaction fatalAction(const sigset_t& handled) {
  struct sigaction fatal {};
  fatal.sa_sigaction = onFatalSignal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK;
  fatal.sa_mask = handled;
  return fatal;
}

}  // namespace

void keepStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd, since those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

void catchWithoutTerminal() {
  if (state.signalsInstalled || state.fewCaught) return;
  state.fewCaught = true;
  constexpr int caught[] = {SIGFPE, SIGHUP,  SIGINT, SIGQUIT, SIGTERM,
                            SIGILL, SIGABRT, SIGBUS, SIGSEGV};
  sigset_t set;
  sigemptyset(&set);
  for (const int s : caught) sigaddset(&set, s);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  const struct sigaction fatal = fatalAction(handledSignals());
  for (const int s : caught) catchUnlessIgnored(s, fatal);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void installSignalHandlers() {
  if (state.signalsInstalled) return;
  state.signalsInstalled = true;
  static char alternateStack[64 * 1024];  // a stack overflow can still be reported
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  const sigset_t handled = handledSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &handled, &before);
  const struct sigaction fatal = fatalAction(handled);
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (endsTheProcessByDefault(s)) catchUnlessIgnored(s, fatal);
  }
  struct sigaction stop {};
  stop.sa_handler = onStop;
  stop.sa_flags = SA_RESTART;
  stop.sa_mask = handled;  // SIGCONT's handler runs once the stop's has returned
  catchUnlessIgnored(SIGTSTP, stop);
  struct sigaction resume = stop;
  resume.sa_handler = onContinue;
  catchUnlessIgnored(SIGCONT, resume);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void setSignalSilencer(void (*silence)()) {
  installSignalHandlers();
  state.signalSilencer = silence;
}

void setRunningChildGroup(int processGroup) { runningChildGroup = processGroup; }

void standardOutputFailed(int error) {
  if (error == EPIPE) {
    // Nobody reads the output any more: the ending SIGPIPE would have
    // brought, also when SIGPIPE was ignored or blocked.
    shutdown();
    dieBySignal(SIGPIPE);
  }
  if (state.outputFailed) return;
  state.outputFailed = true;
  char line[256];
  std::snprintf(line, sizeof line, "tovrin: cannot write the standard output: %s\n",
                std::strerror(error));
  writeError(line);
}

void shutdown() {
  endRunningChild();
  speaker::toneOff();
  display::stop();
  terminal::restore();
}

void exit(int code) {
  shutdown();
  if (state.outputFailed && (code & 0xFF) == 0) code = 1;
  if (state.exitObserver != nullptr) state.exitObserver(code);
  std::exit(code & 0xFF);
}

void systemBreak() {
  screen::write("^C");
  screen::endLine();
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySignal(SIGINT);
}

void inputEnded() {
  shutdown();
  writeError("tovrin: the keyboard input has ended\n");
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySignal(SIGINT);
}

void displayLost() {
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  std::fflush(nullptr);
  dieBy(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

}  // namespace platform::process

namespace platform::testing {

void setExitObserver(void (*observer)(int)) { process::state.exitObserver = observer; }

// No exit observer; the signal handlers, once installed, stay.
void resetProcess() { process::state.exitObserver = nullptr; }

}  // namespace platform::testing
