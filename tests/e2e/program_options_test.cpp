// The real program's command line: --help and --version on stdout with
// status 0, a bad option as one line on stderr with status 2, any other
// words (however many, however long, whatever bytes) leaving the visit as
// it was; and the manual page, rendered by man and groff without a warning.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/terminal_session.h"
#include "support/visits.h"

namespace {

using ProgramOptionsTest = tovrin_test::Test;
using tovrin_test::runPiped;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ProgramOptionsTest, HelpNamesTheEnvironmentAndTheStatuses) {
  const auto run = runPiped(TOVRIN_BINARY, {"--help"}, "");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: tovrin [OPTION]... [WORD]...\n", 0), 0u) << run.out;
  for (const char* named :
       {"--help", "--version", "TOVRIN_DRIVE_X", "COMSPEC", "TOVRIN_COMMAND_TIMEOUT_MS",
        "TOVRIN_SDL_LIBRARY", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
        "TERM", "\n  0 ", "\n  1 ", "\n  2 ", "\n  255 ", "\n  129 ", "\n  130 ", "\n  136 ",
        "\n  128+N "}) {
    EXPECT_NE(run.out.find(named), std::string::npos) << named;
  }
  // The display's and the picture's options and variables.
  for (const char* named : {"--display=", "--screenshot=", "TOVRIN_DISPLAY", "TOVRIN_SCREENSHOT",
                            "TOVRIN_CONSOLE_FONT"}) {
    EXPECT_NE(run.out.find(named), std::string::npos) << named;
  }
  for (const std::string& line : linesOf(run.out)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(runPiped(TOVRIN_BINARY, {"-h"}, "").out, run.out);
}

TEST_F(ProgramOptionsTest, VersionIsOneLine) {
  for (const char* option : {"--version", "-V"}) {
    const auto run = runPiped(TOVRIN_BINARY, {"foo", option}, "");
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex(R"(tovrin 1\.0( \(commit [0-9a-f]+(-modified)?\))?\n)")))
        << run.out;
  }
}

// An answer that cannot be written is not a success: status 1 and why.
TEST_F(ProgramOptionsTest, AnswerThatCannotBeWrittenIsStatus1) {
  for (const char* option : {"--help", "--version"}) {
    const auto run =
        runPiped("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", TOVRIN_BINARY, option}, "");
    EXPECT_TRUE(run.status.exitedWith(1)) << option << " " << run.status;
    EXPECT_EQ(run.err, "tovrin: cannot write the standard output: No space left on device\n")
        << option;
  }
}

// Nothing of the program runs: stdout stays empty and the keys unread.
TEST_F(ProgramOptionsTest, BadOptionIsOneLineOnStderrAndStatus2) {
  const std::vector<std::vector<std::string>> commands = {
      {"--bogus"},
      {"foo", "-x", "bar"},
      {"--help=1"},
      {"--bogus", "--help"},
      {"-" + std::string(100000, '\xe9')},
      {"--\n--help"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0].substr(0, 20));
    const auto run = runPiped(TOVRIN_BINARY, args, tovrin_test::shortVisitKeys);
    EXPECT_TRUE(run.status.exitedWith(2)) << run.status;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("tovrin: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
  }
}

// Empty words, 10,000 words, every byte from 128 to 255, a word of 100 KB,
// and words after "--" that look like options: the visit as always.
TEST_F(ProgramOptionsTest, AnyWordsLeaveTheVisitAsItWas) {
  std::vector<std::string> many;
  for (int i = 0; i < 10000; ++i) many.push_back("w" + std::to_string(i));
  std::vector<std::string> high;
  std::string allHigh;
  for (int b = 128; b < 256; ++b) {
    high.emplace_back(1, static_cast<char>(b));
    allHigh += static_cast<char>(b);
  }
  high.push_back(allHigh);
  const std::vector<std::vector<std::string>> commands = {
      {"foo", "bar"},
      {"", "", ""},
      many,
      high,
      {std::string(100 * 1024, 'w')},
      {"-", "--", "--bogus", "-x"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(std::to_string(args.size()) + " words, the first " + args[0].substr(0, 20));
    const auto run = runPiped(TOVRIN_BINARY, args, tovrin_test::shortVisitKeys);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status << run.err;
    EXPECT_EQ(run.out, tovrin_test::shortVisitTranscript);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ProgramOptionsTest, ManualPageRendersWithoutWarnings) {
  const std::string page = std::string(TOVRIN_SOURCE_DIR) + "/docs/tovrin.1";
  const auto groff = runPiped("/usr/bin/groff", {"-ww", "-man", "-Tutf8", "-z", page}, "");
  EXPECT_TRUE(groff.status.exitedWith(0)) << groff.status;
  EXPECT_EQ(groff.err, "");
  const auto man =
      runPiped("/usr/bin/man", {"--warnings=w", "-l", page}, "", 10000, {"MANWIDTH=80"});
  EXPECT_TRUE(man.status.exitedWith(0)) << man.status;
  EXPECT_EQ(man.err, "");
  for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n",
                              "\nENVIRONMENT\n", "\nFILES\n", "\nEXIT STATUS\n", "\nEXAMPLES\n"}) {
    EXPECT_NE(man.out.find(section), std::string::npos) << section << man.out;
  }
}

}  // namespace
