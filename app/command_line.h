// The command line of the program, read as the getopt convention has it:
// --help and --version (or -h and -V, which may be grouped as -hV) answer
// at once, --display=NAME and --screenshot=FILE take their value, any other word beginning with '-'
// is an unknown option, "--" ends the options, and every other word, "-" among them, is one of the
// program's own words. Options may stand anywhere among the words; the
// first option that answers or fails decides.
//
// Reading it touches nothing but the words themselves, so the program can
// answer --help before it takes over the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace app {

enum class Request {
  run,      // go on with the program
  help,     // the usage and the environment, status 0
  version,  // "tovrin 1.0" and the build's commit, status 0
  usage,    // a bad option: one line on stderr, status 2
};

struct CommandLine {
  Request request = Request::run;
  // The program's path and its first nine words; further words are dropped.
  std::array<const char*, 10> words{};
  std::size_t wordCount = 0;
  std::string problem;  // for Request::usage: the line to print, without its end
  // --display=NAME and --screenshot=FILE; empty: left to the environment.
  std::string display;
  std::string screenshot;
};

CommandLine readCommandLine(int argc, const char* const* argv);

// Writes the help or the version on stdout, or the problem on stderr, and
// gives the exit status for it (0 or 2).
int answer(const CommandLine& line);

}  // namespace app
