// The command interpreter service: runs a command line as a program's call
// on the DOS command interpreter does, on Linux.
//
// Output redirections ("> name", ">> name" to append) are taken out of the
// line and done here, on the name after the DOS name mapping, so a name
// never passes through a shell. What remains is the command:
//   - with COMSPEC set (and not empty), the program it names (searched in
//     PATH when it holds no "/") runs with the two arguments "/c" and the
//     command;
//   - otherwise "ver" (any letter case, arguments ignored) is answered here
//     with one line naming the running kernel, "<name> version <release>"
//     from uname, and every other command runs as "/bin/sh -c COMMAND".
// Nothing reaches the terminal: the command reads /dev/null, its standard
// error goes to /dev/null, and so does its output when the line redirects
// none. It runs in a session of its own, without a controlling terminal,
// and with no descriptor of this process but those three; the call waits
// for it to end.
//
// The wait has a time limit: TOVRIN_COMMAND_TIMEOUT_MS milliseconds (a
// whole number from 1 on; unset or anything else: 5000). A command still
// running then is ended with its whole process group (SIGKILL), and so is
// one still running when the program ends in any way. While the call waits,
// keys typed on the terminal are taken in, and a Ctrl-C among them ends the
// program as the system's break does; other keys stay for the program.
#pragma once

#include <string_view>

namespace platform::command {

// Runs commandLine. Returns the command's exit status (0-255; 128 + the
// signal when a signal ended it, so 137 for a command stopped at the time
// limit), or -1 when it could not be run: a
// redirection without a name or whose file cannot be opened (nothing is
// started then), or an interpreter that cannot be started (the file of the
// redirection has been created or emptied already, as a shell leaves it).
int run(std::string_view commandLine);

}  // namespace platform::command
