// The operating-system probe with drive C: in a temporary directory and a
// stand-in command interpreter (tests/programs/version_interpreter.sh) that
// answers "ver" with a chosen text: the three results, the line that
// decides, the files left behind, and the platform's own answer when no
// interpreter is named; in a real terminal, nothing of the interpreter
// shows. An interpreter that never answers (tests/programs/
// slow_interpreter.sh) is ended at the time limit, or by any ending of the
// program, with everything it started.
#include "runtime/system/operating_system_probe.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/fixture.h"
#include "support/processes.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"

namespace {

using tovrin_test::fileExists;
using tovrin_test::readFile;
using tovrin_test::ScopedVariable;
using tovrin_test::writeFile;

constexpr const char* interpreter = TOVRIN_SOURCE_DIR "/tests/programs/version_interpreter.sh";
constexpr const char* slowInterpreter = TOVRIN_SOURCE_DIR "/tests/programs/slow_interpreter.sh";

class ProbeTest : public tovrin_test::Test {
 protected:
  tovrin_test::TempTree tree;
  ScopedVariable drive{"TOVRIN_DRIVE_C", tree.path().c_str()};
  ScopedVariable comspec{"COMSPEC", interpreter};
  std::string misc = tree.at("korvel/misc");
  std::string answer = misc + "/osver";
  std::string temporary = misc + "/tempver";
};

TEST_F(ProbeTest, VersionLinesGiveTheirResultAndLeaveTheFilesAsDocumented) {
  const std::string cut(79, 'x');  // a line is read up to 79 characters
  const std::string fits(73, 'x');
  struct Case {
    const char* what;
    std::string versionText;  // what the interpreter prints for "ver"
    int16_t result;
    std::string answerFile;  // empty: no answer file, the temporary file left
  };
  const Case cases[] = {
      {"MS DOS", "MS DOS Version 6.22\n", 1, "MS DOS Version 6.22\n"},
      {"Windows 95", "Windows 95. [Version 4.00.950]\n", 2, "Windows 95. [Version 4.00.950]\n"},
      {"both, Windows 95 first", "MS DOS 7.0 (Windows 95)\n", 2, "MS DOS 7.0 (Windows 95)\n"},
      {"hyphen", "MS-DOS Version 6.22\n", 0, "MS-DOS Version 6.22\n"},
      {"letter case", "ms dos Version 6.22\n", 0, "ms dos Version 6.22\n"},
      {"empty first line", "\nMS DOS Version 6.22\n\n", 1, "MS DOS Version 6.22\n"},
      {"CR LF line ends", "\r\n\r\nMS DOS Version 6.22\r\n", 1, "MS DOS Version 6.22\n"},
      {"no line end", "MS DOS", 1, "MS DOS\n"},
      {"first line decides", "Linux\nMS DOS Version 6.22\n", 0, "Linux\n"},
      {"beyond 79 characters", cut + "MS DOS\n", 0, cut + "\n"},
      {"within 79 characters", fits + "MS DOS\n", 1, fits + "MS DOS\n"},
      {"only empty lines", "\n\r\n\n", 0, ""},
      {"nothing", "", 0, ""},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(misc);
    writeFile(answer, "an earlier answer\n");
    ScopedVariable text("VERSION_TEXT", c.versionText.c_str());
    for (int call = 1; call <= 2; ++call) {  // a second call gives the same
      EXPECT_EQ(rt::probeOperatingSystem(), c.result) << c.what << ", call " << call;
      if (!c.answerFile.empty()) {
        EXPECT_EQ(readFile(answer), c.answerFile) << c.what << ", call " << call;
        EXPECT_FALSE(fileExists(temporary)) << c.what << ", call " << call;
      } else {
        EXPECT_FALSE(fileExists(answer)) << c.what << ", call " << call;
        EXPECT_EQ(readFile(temporary), c.versionText) << c.what << ", call " << call;
      }
    }
    std::filesystem::remove_all(misc);
  }
}

TEST_F(ProbeTest, MissingDirectoryGivesZeroAndWritesNothing) {
  ScopedVariable text("VERSION_TEXT", "MS DOS Version 6.22\n");
  EXPECT_EQ(rt::probeOperatingSystem(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tree.path()));
}

TEST_F(ProbeTest, DirectoryIsFoundWithoutRegardToLetterCase) {
  std::filesystem::create_directories(tree.at("Korvel/MISC"));
  ScopedVariable text("VERSION_TEXT", "MS DOS Version 6.22\n");
  EXPECT_EQ(rt::probeOperatingSystem(), 1);
  EXPECT_EQ(readFile(tree.at("Korvel/MISC/osver")), "MS DOS Version 6.22\n");
}

// The result still follows the line; the temporary file goes all the same.
TEST_F(ProbeTest, AnswerFileThatCannotBeCreatedChangesNothingElse) {
  std::filesystem::create_directories(answer);  // a directory where the file would go
  ScopedVariable text("VERSION_TEXT", "Windows 95\n");
  EXPECT_EQ(rt::probeOperatingSystem(), 2);
  EXPECT_TRUE(std::filesystem::is_directory(answer));
  EXPECT_FALSE(fileExists(temporary));
}

// An interpreter that cannot be started leaves the redirection's file
// empty, as a shell does: nothing decides.
TEST_F(ProbeTest, InterpreterThatCannotBeStartedGivesZero) {
  std::filesystem::create_directories(misc);
  ScopedVariable missing("COMSPEC", tree.at("no-such-interpreter").c_str());
  EXPECT_EQ(rt::probeOperatingSystem(), 0);
  EXPECT_FALSE(fileExists(answer));
  EXPECT_EQ(readFile(temporary), "");
}

TEST_F(ProbeTest, WithoutComspecThePlatformAnswersWithTheRunningKernel) {
  std::filesystem::create_directories(misc);
  ScopedVariable unset("COMSPEC", nullptr);
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  EXPECT_EQ(rt::probeOperatingSystem(), 0);
  EXPECT_EQ(readFile(answer), std::string("Linux version ") + system.release + "\n");
  EXPECT_FALSE(fileExists(temporary));
}

// The stand-in interpreter writes on its standard error and on /dev/tty
// too: the screen holds only the program's own lines.
TEST_F(ProbeTest, InATerminalNothingOfTheInterpreterShows) {
  std::filesystem::create_directories(misc);
  ScopedVariable text("VERSION_TEXT", "MS DOS Version 6.22\n");
  const std::string log = tree.at("log");
  tovrin_test::TerminalSession session(CONTROL_PROBE, {"os-probe", log}, 80, 25);
  ASSERT_TRUE(session.waitForText("after")) << session.screenText();
  session.settle();
  EXPECT_EQ(session.row(1), "before");
  EXPECT_EQ(session.row(2), "after");
  EXPECT_EQ(session.screenText().find("noise"), std::string::npos) << session.screenText();
  session.send("k");
  EXPECT_TRUE(session.waitExit().exitedWith(0));
  EXPECT_EQ(readFile(log), "probe 1\n");
  EXPECT_EQ(readFile(answer), "MS DOS Version 6.22\n");
}

// An interpreter that sleeps for 1000 s: the probe comes back at the time
// limit with 0, the temporary file it made empty, and no process of the
// interpreter is left. The probe runs in a child, so that a wait without
// a limit fails here rather than hanging the suite.
TEST_F(ProbeTest, AnInterpreterThatNeverAnswersIsEndedAtTheTimeLimit) {
  std::filesystem::create_directories(misc);
  const std::string pids = tree.at("pids");
  ScopedVariable slow("COMSPEC", slowInterpreter);
  ScopedVariable pidFile("PID_FILE", pids.c_str());
  ScopedVariable limit("TOVRIN_COMMAND_TIMEOUT_MS", "300");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      tovrin_test::inAChild([] { return static_cast<int>(rt::probeOperatingSystem()); }, 30000), 0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf("probe with a time limit of 300 ms came back after %lld ms\n",
              static_cast<long long>(ms.count()));
  EXPECT_FALSE(fileExists(answer));
  EXPECT_EQ(readFile(temporary), "");
  const std::vector<pid_t> ids = tovrin_test::processIdsIn(pids);
  ASSERT_EQ(ids.size(), 2u) << "the interpreter and its sleep";
  for (const pid_t id : ids)
    EXPECT_TRUE(tovrin_test::processGoes(id)) << "process " << id << " is left";
}

// While the probe waits for an interpreter that never answers (with a time
// limit far beyond the test), every ending of the program ends the
// interpreter's whole group: a Ctrl-C, which ends the wait as the system's
// break ends a key wait; a signal; the terminal going away.
TEST_F(ProbeTest, EveryEndingDuringTheWaitEndsTheInterpreter) {
  struct Case {
    const char* name;
    std::function<void(tovrin_test::TerminalSession&)> end;
    int endsBy;
  };
  const Case cases[] = {
      {"Ctrl-C", [](tovrin_test::TerminalSession& s) { s.send("\x03"); }, SIGINT},
      {"SIGTERM", [](tovrin_test::TerminalSession& s) { s.sendSignal(SIGTERM); }, SIGTERM},
      {"hang-up", [](tovrin_test::TerminalSession& s) { s.hangUp(); }, SIGHUP},
  };
  std::filesystem::create_directories(misc);
  const std::string pids = tree.at("pids");
  ScopedVariable slow("COMSPEC", slowInterpreter);
  ScopedVariable pidFile("PID_FILE", pids.c_str());
  ScopedVariable limit("TOVRIN_COMMAND_TIMEOUT_MS", "600000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pids);
    const std::string log = tree.at("log");
    tovrin_test::TerminalSession session(CONTROL_PROBE, {"os-probe", log}, 80, 25);
    ASSERT_TRUE(session.waitForText("before")) << session.screenText();
    ASSERT_TRUE(session.waitFor([&] { return fileExists(pids); }))
        << "the interpreter did not start";
    c.end(session);
    const tovrin_test::ExitStatus status = session.waitExit();
    EXPECT_TRUE(status.killedBy(c.endsBy)) << status;
    if (c.endsBy != SIGHUP) {  // a terminal gone has no settings
      EXPECT_TRUE(session.settingsRestored());
    }
    if (c.endsBy == SIGINT) {
      EXPECT_EQ(session.row(2), "^C") << session.screenText();
    }
    EXPECT_EQ(readFile(log), "");  // the probe never came back
    const std::vector<pid_t> ids = tovrin_test::processIdsIn(pids);
    ASSERT_EQ(ids.size(), 2u) << "the interpreter and its sleep";
    for (const pid_t id : ids)
      EXPECT_TRUE(tovrin_test::processGoes(id)) << "process " << id << " is left";
  }
}

// With no terminal on stdin or stdout the fatal signals' handlers are put in
// place when the interpreter starts rather than at the program's start:
// a signal during the wait ends the interpreter's group all the same.
TEST_F(ProbeTest, WithNoTerminalASignalDuringTheWaitEndsTheInterpreter) {
  std::filesystem::create_directories(misc);
  const std::string pids = tree.at("pids");
  const std::string log = tree.at("log");
  const std::string out = tree.at("out");
  ScopedVariable slow("COMSPEC", slowInterpreter);
  ScopedVariable pidFile("PID_FILE", pids.c_str());
  ScopedVariable limit("TOVRIN_COMMAND_TIMEOUT_MS", "600000");
  tovrin_test::TerminalSession session(
      "/bin/sh",
      {"-c", "exec \"$0\" os-probe \"$1\" < /dev/null > \"$2\"", CONTROL_PROBE, log, out}, 80, 25);
  ASSERT_TRUE(session.waitFor([&] { return fileExists(pids); })) << "the interpreter did not start";
  session.sendSignal(SIGTERM);
  const tovrin_test::ExitStatus status = session.waitExit();
  EXPECT_TRUE(status.killedBy(SIGTERM)) << status;
  EXPECT_EQ(readFile(out), "before\n");
  EXPECT_EQ(readFile(log), "");
  const std::vector<pid_t> ids = tovrin_test::processIdsIn(pids);
  ASSERT_EQ(ids.size(), 2u) << "the interpreter and its sleep";
  for (const pid_t id : ids)
    EXPECT_TRUE(tovrin_test::processGoes(id)) << "process " << id << " is left";
}

}  // namespace
