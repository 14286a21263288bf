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
#pragma once

#include <string_view>

namespace platform::command {

// Runs commandLine. Returns the command's exit status (0-255; 128 + the
// signal when a signal ended it), or -1 when it could not be run: a
// redirection without a name or whose file cannot be opened (nothing is
// started then), or an interpreter that cannot be started (the file of the
// redirection has been created or emptied already, as a shell leaves it).
int run(std::string_view commandLine);

}  // namespace platform::command
