// Process endings and the fatal signals.
//
// A fatal signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGFPE,
// SIGABRT) puts the terminal back from the handler with async-signal-safe
// calls only (the display's way out of its alternate screen, mouse reporting
// off, the saved settings), silences the speaker through its signal-safe
// hook, and then the process dies by the same signal with its default
// action, so the parent sees the real cause. An arithmetic trap also writes
// its line on stderr: "Floating point error: Overflow.", "... Divide by 0.",
// "... Domain.", and "Integer divide by 0." for an integer division.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace platform::process {
namespace {

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGFPE, SIGABRT};

struct ProcessState {
  void (*exitObserver)(int) = nullptr;
  void (*signalSilencer)() = nullptr;
  bool signalsInstalled = false;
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

// Restores the default action and raises the signal again. For a fault
// (SIGSEGV, a trap) returning from the handler repeats the faulting
// instruction, which then ends the process the default way.
void dieBy(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  endRunningChild();
  terminal::restoreFromSignal();
  if (state.signalSilencer != nullptr) state.signalSilencer();
  if (signal == SIGFPE && info != nullptr) {
    if (const char* message = arithmeticMessage(info)) writeError(message);
  }
  dieBy(signal);
}

[[noreturn]] void dieBySigint() {
  std::fflush(nullptr);
  dieBy(SIGINT);
  std::_Exit(130);
}

}  // namespace

void installSignalHandlers() {
  if (state.signalsInstalled) return;
  state.signalsInstalled = true;
  static char alternateStack[64 * 1024];  // a stack overflow can still be reported
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int s : fatalSignals) sigaddset(&action.sa_mask, s);
  for (int s : fatalSignals) {
    struct sigaction old{};
    sigaction(s, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // started under nohup and the like: keep it ignored
    sigaction(s, &action, nullptr);
  }
}

void setSignalSilencer(void (*silence)()) { state.signalSilencer = silence; }

void setRunningChildGroup(int processGroup) { runningChildGroup = processGroup; }

void shutdown() {
  endRunningChild();
  speaker::toneOff();
  display::stop();
  terminal::restore();
}

void exit(int code) {
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(code);
  std::exit(code & 0xFF);
}

void systemBreak() {
  screen::write("^C");
  screen::endLine();
  shutdown();
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySigint();
}

void inputEnded() {
  shutdown();
  writeError("tovrin: the keyboard input has ended\n");
  if (state.exitObserver != nullptr) state.exitObserver(-2);
  dieBySigint();
}

void setExitObserver(void (*observer)(int)) { state.exitObserver = observer; }

}  // namespace platform::process
