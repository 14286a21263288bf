// End-to-end test support: a program run in a real pseudo-terminal (forkpty)
// whose output is read by a real terminal emulator (libvterm), so a test sees
// the screen the user would see; and a program run with stdin from a pipe
// and stdout to a file, or with both on pipes the test holds.
//
//   TerminalSession s(TOVRIN_BINARY, {}, 80, 25);
//   ASSERT_TRUE(s.waitForText("What would you like, sir?"));
//   s.send("tea\r");
//   ASSERT_TRUE(s.waitForText("The Tovrin gives you tea"));
//   EXPECT_EQ(s.row(3), " tea");
//   ExitStatus status = s.waitExit();
//   EXPECT_TRUE(status.exitedWith(0));
//   EXPECT_TRUE(s.settingsRestored());
//
// The child gets TERM=xterm-256color and LANG=C.UTF-8 (LC_ALL, LINES and
// COLUMNS removed), the rest of the test's environment, and any extra
// "NAME=value" entries given (an extra TERM replaces the default). It starts
// with every signal at its default action and none blocked. The emulator
// answers the program's queries (unless told not to), keeps the alternate
// screen apart from the normal one, and keeps the lines that scroll off the
// top of the normal screen (scrollback()).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin_test {

// How a child process ended.
struct ExitStatus {
  bool timedOut = false;  // it did not end in time (it was then killed)
  bool exited = false;    // ended by exit: code holds the status
  int code = -1;
  int signal = 0;  // ended by this signal
  bool exitedWith(int c) const { return !timedOut && exited && code == c; }
  bool killedBy(int s) const { return !timedOut && !exited && signal == s; }
};
std::string describe(const ExitStatus& status);  // for failure messages
// Lets an ExitStatus go into assertion messages: EXPECT_TRUE(...) << status.
std::ostream& operator<<(std::ostream& os, const ExitStatus& status);

// How a session starts its program, where not as the sole process of the
// terminal's session.
struct SessionOptions {
  // A shell command that reads the program's stdout through a pipe and
  // writes on the terminal, as `program | outputReader` in a shell.
  std::string outputReader;
  // The program runs as a job-control shell runs a job: in a process group
  // of its own, the terminal's foreground group, under a session leader
  // that waits for it. Only then can a stop signal stop it (the kernel
  // ignores them in an orphaned process group).
  bool asJob = false;
  // The emulator's answers to the program's queries (device attributes and
  // the like) are sent to the program. Off, the test plays the terminal's
  // side: it answers what it likes with send(), or nothing.
  bool emulatorAnswers = true;
};

class TerminalSession {
 public:
  TerminalSession(const std::string& program, const std::vector<std::string>& args = {},
                  int columns = 80, int rows = 25,
                  const std::vector<std::string>& extraEnvironment = {},
                  const SessionOptions& options = {});
  ~TerminalSession();  // a child still running is killed
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Input, as typed on the keyboard (bytes as they are: "\r" is Enter,
  // "\x1b[A" Up).
  void send(std::string_view bytes);

  // Reads the program's output into the emulator until the condition holds
  // or timeoutMs passes. True when it holds.
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  bool waitForText(std::string_view text, int timeoutMs = 5000);          // anywhere on the screen
  bool waitForRow(int row, std::string_view text, int timeoutMs = 5000);  // row equals text
  // Reads output until none has come for quietMs (or timeoutMs passes).
  void settle(int quietMs = 100, int timeoutMs = 5000);

  // The screen now (1-based rows and columns). A row is UTF-8 with trailing
  // blanks trimmed.
  int columns() const;
  int rows() const;
  std::string row(int row) const;
  std::vector<std::string> screenRows() const;
  std::string screenText() const;               // the rows joined with '\n', for messages
  std::string cell(int column, int row) const;  // one cell's character, UTF-8
  bool cellReversed(int column, int row) const;
  int cursorColumn() const;
  int cursorRow() const;
  bool alternateScreen() const;  // the program's alternate screen is showing
  bool mouseReporting() const;   // the terminal reports the mouse (any mode)
  bool cursorVisible() const;
  std::vector<std::string> scrollback() const;  // oldest first
  const std::string& output() const;            // every byte the program wrote

  // The terminal changes size (the program gets SIGWINCH).
  void resize(int columns, int rows);
  // The terminal goes away: the emulator's side is closed (the program gets
  // SIGHUP). Only waitExit and the settings may be used afterwards.
  void hangUp();
  void sendSignal(int signal);
  // Bytes sent to the program that nobody has read (what a shell after it
  // would read).
  int inputWaiting() const;

  pid_t pid() const;
  bool running();
  // Reads output until the program ends; kills it after timeoutMs.
  ExitStatus waitExit(int timeoutMs = 5000);
  // Reads output until the program has stopped (SIGTSTP and the like), then
  // what it wrote before. False when it did not stop within timeoutMs
  // (see SessionOptions::asJob).
  bool waitStopped(int timeoutMs = 5000);
  // Reads output until the output reader has ended; kills it after timeoutMs.
  ExitStatus waitReaderExit(int timeoutMs = 5000);

  // The terminal settings just before the program started, and now.
  const termios& settingsBefore() const;
  termios settingsNow() const;
  bool settingsRestored() const;  // now equals before, field by field

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

bool sameSettings(const termios& a, const termios& b);
std::string describeSettings(const termios& t);

// A program run with stdin from a pipe fed with input (then closed) and
// stdout and stderr to files; or with stdin or stdout closed, or stdout to
// a file of the test's choice.
struct PipedRun {
  std::string out;
  std::string err;
  ExitStatus status;
};
struct StandardStreams {
  bool inputClosed = false;   // `<&-`: the input is not sent
  bool outputClosed = false;  // `>&-`: out stays empty
  std::string outputPath;     // stdout opened for writing on this file; out stays empty
};
PipedRun runPiped(const std::string& program, const std::vector<std::string>& args,
                  std::string_view input, int timeoutMs = 10000,
                  const std::vector<std::string>& extraEnvironment = {},
                  const StandardStreams& streams = {});

// A program in no terminal with its stdin, stdout and stderr on pipes the
// test holds, as `keys | program | reader` runs it: the test types while it
// runs, reads what has come out so far, and signals it. typedAhead is in
// the input pipe before the program starts; with errorWithOutput, stderr
// is the stdout pipe (`2>&1`) and error() stays empty.
class PipedSession {
 public:
  PipedSession(const std::string& program, const std::vector<std::string>& args,
               std::string_view typedAhead = {},
               const std::vector<std::string>& extraEnvironment = {}, bool errorWithOutput = false);
  ~PipedSession();
  PipedSession(const PipedSession&) = delete;
  PipedSession& operator=(const PipedSession&) = delete;

  void send(std::string_view keys);
  void sendSignal(int signal);
  // True once text has come out on stdout (on stderr), within timeoutMs.
  bool waitForOutput(std::string_view text, int timeoutMs = 5000) {
    return waitFor(out_, text, timeoutMs);
  }
  bool waitForError(std::string_view text, int timeoutMs = 5000) {
    return waitFor(err_, text, timeoutMs);
  }
  const std::string& output() const { return out_; }
  const std::string& error() const { return err_; }
  // Waits for the end, reading both pipes to their ends meanwhile.
  ExitStatus waitExit(int timeoutMs = 10000);

 private:
  void read(int waitMs);  // what has arrived on either pipe, waiting at most waitMs
  bool waitFor(const std::string& seen, std::string_view text, int timeoutMs);

  pid_t pid_ = -1;
  int in_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
};

}  // namespace tovrin_test
