// The process: its endings. Every ending silences the speaker and restores
// the terminal exactly (the display's stop) before the process goes.
#pragma once

namespace platform::process {

// Exits with the low 8 bits of code (-1 arrives as 255). Exit handlers run,
// streams are flushed, files closed.
[[noreturn]] void exit(int code);

// The system's break (Ctrl-C at the key-waiting test): "^C" and a line end
// shown, terminal restored, and the process ends by SIGINT.
[[noreturn]] void systemBreak();

// A byte stream or a script ran out of keys while the program needed one:
// one line on stderr, terminal restored, ended as a break is.
[[noreturn]] void inputEnded();

// Silences the speaker and stops the display. Safe to call more than once;
// the fatal-signal handlers use it too.
void shutdown();

// Installs the handlers of the fatal signals (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGSEGV, SIGFPE, SIGABRT): terminal restored, speaker silenced,
// and the process dies by the same signal. A signal that was ignored at
// start-up stays ignored. Done by platform::start().
void installSignalHandlers();

// The audio backend's way to stop the sound from a signal handler: an
// async-signal-safe function, or null.
void setSignalSilencer(void (*silence)());

// The process group of a command the program waits for (the command
// interpreter service's child; 0: none). Every ending, the fatal signals'
// too, kills that whole group first, so no command outlives the program.
void setRunningChildGroup(int processGroup);

// Tests: called with the exit code (or -2 for a break) just before the
// process ends, after the shutdown; lets a death test print what it needs.
void setExitObserver(void (*observer)(int code));

}  // namespace platform::process
