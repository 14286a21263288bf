// Reading the command line: which words are options and what they ask for,
// and which are the program's own words, kept in order.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using app::Request;
using CommandLineTest = tovrin_test::Test;

app::CommandLine read(const std::vector<std::string>& words) {
  static std::vector<std::string> kept;  // the words outlive the call
  kept = words;
  std::vector<const char*> argv;
  for (const std::string& w : kept) argv.push_back(w.c_str());
  return app::readCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::string> wordsOf(const app::CommandLine& line) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.wordCount; ++i) words.emplace_back(line.words[i]);
  return words;
}

TEST_F(CommandLineTest, RequestsAndProblems) {
  struct Case {
    std::vector<std::string> argv;
    Request request;
    std::string problem;
  };
  const std::string see = " (see 'tovrin --help')";
  const std::vector<Case> cases = {
      {{"tovrin"}, Request::run, ""},
      {{"tovrin", "--help"}, Request::help, ""},
      {{"tovrin", "-h"}, Request::help, ""},
      {{"tovrin", "--version"}, Request::version, ""},
      {{"tovrin", "-V"}, Request::version, ""},
      {{"tovrin", "foo", "--version", "bar"}, Request::version, ""},  // anywhere among the words
      {{"tovrin", "-hV"}, Request::help, ""},                         // a group: the first decides
      {{"tovrin", "-Vh"}, Request::version, ""},
      {{"tovrin", "--help", "--bogus"}, Request::help, ""},  // the first option decides
      {{"tovrin", "--bogus", "--help"}, Request::usage, "tovrin: unknown option '--bogus'" + see},
      {{"tovrin", "-x"}, Request::usage, "tovrin: unknown option '-x'" + see},
      {{"tovrin", "-hx"}, Request::help, ""},
      {{"tovrin", "-xh"}, Request::usage, "tovrin: unknown option '-x'" + see},
      // No abbreviations, and letter case counts.
      {{"tovrin", "--he"}, Request::usage, "tovrin: unknown option '--he'" + see},
      {{"tovrin", "--HELP"}, Request::usage, "tovrin: unknown option '--HELP'" + see},
      {{"tovrin", "--help=yes"}, Request::usage, "tovrin: option '--help' takes no value" + see},
      {{"tovrin", "--=x"}, Request::usage, "tovrin: unknown option '--=x'" + see},
      {{"tovrin", "---"}, Request::usage, "tovrin: unknown option '---'" + see},
      {{"tovrin", "--", "--help"}, Request::run, ""},
      {{"tovrin", "-"}, Request::run, ""},
      {{"tovrin", ""}, Request::run, ""},
      // A line end or a control character in the word cannot break the line.
      {{"tovrin", "--a\nb\x1b\x7f"}, Request::usage, "tovrin: unknown option '--a?b\?\?'" + see},
      {{"tovrin", "-\n"}, Request::usage, "tovrin: unknown option '-?'" + see},
      {{"tovrin", "--\xe9t\xc3\xa9"},
       Request::usage,
       "tovrin: unknown option '--\xe9t\xc3\xa9'" + see},
      {{"tovrin", "--" + std::string(100000, 'x')},
       Request::usage,
       "tovrin: unknown option '--" + std::string(78, 'x') + "...'" + see},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const app::CommandLine line = read(c.argv);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.problem, c.problem);
  }
}

// --display and --screenshot take their value and let the program run;
// the words around them stay the program's.
TEST_F(CommandLineTest, DisplayAndScreenshotTakeTheirValues) {
  const app::CommandLine line =
      read({"tovrin", "a", "--display=window", "--screenshot=last.png", "b"});
  EXPECT_EQ(line.request, Request::run);
  EXPECT_EQ(line.display, "window");
  EXPECT_EQ(line.screenshot, "last.png");
  EXPECT_EQ(wordsOf(line), (std::vector<std::string>{"tovrin", "a", "b"}));

  const std::string see = " (see 'tovrin --help')";
  struct Case {
    std::string word;
    std::string problem;
  };
  const std::vector<Case> bad = {
      {"--display", "tovrin: option '--display' needs a value" + see},
      {"--display=", "tovrin: option '--display' needs a value" + see},
      {"--display=x11", "tovrin: no display 'x11' (terminal, window, transcript)" + see},
      {"--screenshot", "tovrin: option '--screenshot' needs a value" + see},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.word);
    const app::CommandLine failed = read({"tovrin", c.word, "--help"});
    EXPECT_EQ(failed.request, Request::usage);
    EXPECT_EQ(failed.problem, c.problem);
  }
}

TEST_F(CommandLineTest, TheProgramsWordsInOrder) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {{"tovrin"}, {"tovrin"}},
      {{"./tovrin", "foo", "bar"}, {"./tovrin", "foo", "bar"}},
      {{"tovrin", "", "b", ""}, {"tovrin", "", "b", ""}},
      {{"tovrin", "-", "x"}, {"tovrin", "-", "x"}},
      {{"tovrin", "a", "--", "-x", "--", "--help"}, {"tovrin", "a", "-x", "--", "--help"}},
      {{"tovrin", "\xff\x80", "caf\xc3\xa9"}, {"tovrin", "\xff\x80", "caf\xc3\xa9"}},
      // The path and the first nine words; later ones are dropped.
      {{"tovrin", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
       {"tovrin", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const app::CommandLine line = read(c.argv);
    EXPECT_EQ(line.request, Request::run);
    EXPECT_EQ(wordsOf(line), c.words);
  }
}

// 10,000 words, each byte from 1 to 255 in a word of its own, a word of
// 100 KB: the words are read without fault and the first nine kept.
TEST_F(CommandLineTest, AnyNumberAndSizeOfWords) {
  std::vector<std::string> argv = {"tovrin"};
  for (int i = 0; i < 10000; ++i) argv.push_back(std::to_string(i));
  for (int b = 1; b < 256; ++b) argv.push_back("x" + std::string(1, static_cast<char>(b)));
  argv.push_back(std::string(100000, 'w'));
  const app::CommandLine line = read(argv);
  EXPECT_EQ(line.request, Request::run);
  ASSERT_EQ(line.wordCount, 10u);
  EXPECT_EQ(std::string(line.words[9]), "8");
}

}  // namespace
