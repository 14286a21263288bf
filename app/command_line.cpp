// The command line: the options of the table below, the program's words,
// and the texts of --help, --version and a bad option.
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/build_info.h"
#include "runtime/control/ending.h"

namespace app {
namespace {

// The options that set a value (Request::run) have no short name.
struct Option {
  // '\0' marks an option without a short name. More than one entry carries it, so it must never be
  // looked up as a name.
  char shortName;
  std::string_view longName;
  Request request;
  // Points at the CommandLine field that receives the value. Null means the option takes no value,
  // and readOption chooses its branch by that, not by request.
  std::string CommandLine::*value;
};

// Both lookups scan this table from the top and return the first match, so long names have to stay
// unique. A new value option needs only an entry here and a string field in CommandLine, plus its
// line in helpText.
constexpr Option options[] = {
    {'h', "help", Request::help, nullptr},
    {'V', "version", Request::version, nullptr},
    {'\0', "display", Request::run, &CommandLine::display},
    {'\0', "screenshot", Request::run, &CommandLine::screenshot},
};

// Plain text, not built from the options table: a change to the options, or to the statuses
// returned by answer, has to be repeated here by hand.
const char* const helpText =
    "Usage: tovrin [OPTION]... [WORD]...\n"
    "A polite servant: it asks what you would like and hands it to you.\n"
    "The WORDs are the program's own command-line words.\n"
    "\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "  --display=NAME      show the screen on the terminal, in a window or as a\n"
    "                      transcript (terminal, window, transcript)\n"
    "  --screenshot=FILE   write the last screen to FILE as a PNG picture\n"
    "  --                  end of the options: every later word is a WORD\n"
    "\n"
    "Keys come from the terminal, or from standard input when it is not one. The\n"
    "screen is drawn on the terminal, or written to standard output as a\n"
    "transcript when that is not one (and drawn on the keyboard's terminal too).\n"
    "\n"
    "Environment:\n"
    "  TOVRIN_DRIVE_X              folder of drive X: ($XDG_DATA_HOME/tovrin/x)\n"
    "  COMSPEC                     command interpreter of commands and the probe\n"
    "  TOVRIN_COMMAND_TIMEOUT_MS   time limit of a command in ms (default 5000)\n"
    "  TOVRIN_SDL_LIBRARY          SDL2 library for sound and the graphics window\n"
    "  DISPLAY                     graphics window's X display (none: off-screen)\n"
    "  WAYLAND_DISPLAY             graphics window's Wayland display\n"
    "  SDL_VIDEODRIVER             SDL's window driver\n"
    "  SDL_AUDIODRIVER             SDL's sound driver (none found: tones are silent)\n"
    "  TERM                        terminal type (unknown: the transcript)\n"
    "  TOVRIN_DISPLAY              the display, as --display (the option wins)\n"
    "  TOVRIN_SCREENSHOT           the picture's file, as --screenshot\n"
    "  TOVRIN_CONSOLE_FONT         console font file of the window and the picture\n"
    "\n"
    "Exit status:\n"
    "  0      the program ended\n"
    "  1      Ctrl-C while a line was typed, or the output could not be written\n"
    "  2      a bad option\n"
    "  255    a file to be read could not be opened\n"
    "  129    the terminal or the window went away\n"
    "  130    a break: Ctrl-C at a key wait, or the end of the keyboard input\n"
    "  136    a floating-point error, or an integer division by zero\n"
    "  128+N  ended by signal N\n"
    "\n"
    "The manual page tovrin(1) tells more.\n";

// The word as it goes into a one-line message: at most 80 bytes of it, and
// control characters shown as '?', so that no word can break the line.
std::string shown(std::string_view word) {
  // Counted in bytes, so a multi-byte character can be cut at the limit.
  constexpr size_t longest = 80;
  std::string text(word.substr(0, longest));
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned comparison matters: where char is signed, bytes from 0x80 up would be negative,
    // fall below 0x20 and turn every non-ASCII letter into '?'.
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  // The test is on the original word, as text is already cut: 80 bytes pass unchanged, 81 give 80
  // and the dots.
  if (word.size() > longest) text += "...";
  return text;
}

// Builds a fresh CommandLine, so assigning the result over a partly filled one also discards the
// words and values read so far.
CommandLine failed(std::string problem) {
  CommandLine line;
  line.request = Request::usage;
  line.problem = "tovrin: " + std::move(problem) + " (see 'tovrin --help')";
  return line;
}

// A word "--name" or "--name=value".
const Option* findLong(std::string_view name) {
  for (const Option& option : options) {
    if (option.longName == name) return &option;
  }
  return nullptr;
}

// The name must not be '\0', which would match the display entry; readOption checks for it before
// calling.
const Option* findShort(char name) {
  for (const Option& option : options) {
    if (option.shortName == name) return &option;
  }
  return nullptr;
}

// Reads one option word (it begins with '-' and is neither "-" nor "--")
// into line. An option that sets a value leaves the request at run; every
// other answers at once: help or version, or usage with the problem.
void readOption(std::string_view word, CommandLine& line) {
  if (word.substr(0, 2) == "--") {
    const std::string_view body = word.substr(2);
    const size_t equals = body.find('=');
    // Without '=' equals is npos and substr takes the whole body. For "--display=window" the body
    // is "display=window", equals is 7 and the name looked up is "display".
    const Option* option = findLong(body.substr(0, equals));
    if (option == nullptr) {
      line = failed("unknown option '" + shown(word) + "'");
    } else if (option->value != nullptr) {
      // "--display" and "--display=" both end here. An empty value is refused because an empty
      // field means that the environment decides.
      if (equals == std::string_view::npos || equals + 1 == body.size()) {
        line = failed("option '--" + std::string(option->longName) + "' needs a value");
      } else if (option->value == &CommandLine::display &&
                 !rt::isDisplayName(body.substr(equals + 1))) {
        line = failed("no display '" + shown(body.substr(equals + 1)) +
                      "' (terminal, window, transcript)");
      } else {
        // A repeated option overwrites the earlier value, so the last one wins.
        line.*(option->value) = std::string(body.substr(equals + 1));
      }
    } else if (equals != std::string_view::npos) {
      // Even "--help=" with nothing after the sign is refused.
      line = failed("option '--" + std::string(option->longName) + "' takes no value");
    } else {
      line.request = option->request;
    }
    return;
  }
  // A group of short options: the first one decides.
  const Option* option = word[1] == '\0' ? nullptr : findShort(word[1]);
  // Only the letter after '-' has been looked at: "-hV" and "-hx" both give help, while "-xh"
  // fails and the message names just "-x".
  if (option == nullptr) {
    line = failed("unknown option '-" + shown(word.substr(1, 1)) + "'");
  } else {
    line.request = option->request;
  }
}

// The flush is part of the test because stdout may be buffered: a full disk or closed pipe can
// show up only when the bytes really leave.
bool writeAll(const char* text) {
  return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

// The words are kept as pointers into argv, not copied, so argv must outlive the result.
CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    // argv[0] is a word even if it begins with '-'. The order of the tests lets an empty word stop
    // at word[0], before word[1] is read.
    const bool option = i > 0 && !optionsEnded && word[0] == '-' && word[1] != '\0';
    if (option && std::strcmp(word, "--") == 0) {
      // The first "--" is dropped; a second one comes after optionsEnded is set and is stored as
      // an ordinary word.
      optionsEnded = true;
      continue;
    }
    if (option) {
      readOption(word, line);
      // Still run means a value option was stored and reading goes on; otherwise the rest of the
      // line is never looked at.
      if (line.request != Request::run) return line;
      continue;
    }
    // A full array drops the word but does not stop the loop, so options after the tenth word
    // still count.
    if (line.wordCount < line.words.size()) line.words[line.wordCount++] = word;
  }
  return line;
}

// Help and version leave the switch only when writing failed, and share the message and status 1
// at the end.
int answer(const CommandLine& line) {
  switch (line.request) {
    case Request::run: return 0;
    case Request::help:
      if (writeAll(helpText)) return 0;
      break;
    case Request::version: {
      std::string text = std::string("tovrin ") + build::version;
      // An empty commit leaves the parentheses out, giving just "tovrin 1.0".
      if (build::commit[0] != '\0') text += std::string(" (commit ") + build::commit + ")";
      text += '\n';
      if (writeAll(text.c_str())) return 0;
      break;
    }
    case Request::usage: std::fprintf(stderr, "%s\n", line.problem.c_str()); return 2;
  }
  // strerror(errno) is evaluated before fprintf starts, so it reports the failed write to stdout
  // and not this one.
  std::fprintf(stderr, "tovrin: cannot write the standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace app
