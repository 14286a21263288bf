// The process: its endings. Every ending silences the speaker and restores
// the terminal exactly (the display's stop) before the process goes.
#pragma once

namespace platform::process {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later becomes its standard input, output
// or error. Done first by platform::start().
void keepStandardDescriptors();

// Exits with the low 8 bits of code (-1 arrives as 255). Exit handlers run,
// streams are flushed, files closed. A code of 0 becomes 1 when the
// standard output could not be written.
[[noreturn]] void exit(int code);

// The system's break (Ctrl-C at the key-waiting test): "^C" and a line end
// shown, terminal restored, and the process ends by SIGINT.
[[noreturn]] void systemBreak();

// A byte stream or a script ran out of keys while the program needed one:
// one line on stderr, terminal restored, ended as a break is.
[[noreturn]] void inputEnded();

// A write to the standard output failed with error (an errno value). A
// reader that has gone (EPIPE) ends the process as SIGPIPE does; any other
// error is reported once on stderr ("tovrin: cannot write the standard
// output: REASON") and the program goes on, its exit code made 1 (see
// exit). The display that failed writes nothing more.
void standardOutputFailed(int error);

// The display the program shows its screen on went away (the X server of
// its window ended): everything is put back as at every ending, and the
// process ends as a hang-up does, by SIGHUP (shell status 129).
[[noreturn]] void displayLost();

// Silences the speaker and stops the display. Safe to call more than once;
// the fatal-signal handlers use it too.
void shutdown();

// Installs the signal handlers. Every signal whose default action ends the
// process (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGSEGV, SIGFPE, ... and the
// real-time signals) restores the terminal, silences the speaker, and the
// process dies by the same signal. SIGTSTP hands the terminal back (mouse
// reporting off, the normal screen, the settings from before the program)
// and stops; SIGCONT takes it again and redraws. A signal that was ignored
// at start-up stays ignored. Done by platform::start() when stdin or stdout
// is a terminal, otherwise before the first command runs or the first sound
// plays: until then the handlers would do what the default actions do,
// apart from those catchWithoutTerminal installs. Safe to call again.
void installSignalHandlers();

// The handlers a start without a terminal needs, as installSignalHandlers
// installs them: SIGFPE's line on stderr, and the standard output held
// for the transcript written out at the signals sent to end a program
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM) and at the faults (SIGILL, SIGABRT,
// SIGBUS, SIGSEGV); then the process dies by the signal. Done by
// platform::start() when no terminal is in use.
void catchWithoutTerminal();

// The audio backend's way to stop the sound from a signal handler: an
// async-signal-safe function, or null. Installs the signal handlers first.
void setSignalSilencer(void (*silence)());

// The process group of a command the program waits for (the command
// interpreter service's child; 0: none). Every ending, the fatal signals'
// too, kills that whole group first, so no command outlives the program.
void setRunningChildGroup(int processGroup);

}  // namespace platform::process
