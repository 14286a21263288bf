// The command interpreter service on real processes: redirection on the
// mapped name (never read by a shell), the status and the failures, the
// platform's "ver", COMSPEC's argument vector, a terminal left alone, and
// the time limit with its setting.
#include "platform/system/command.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/environment.h"
#include "support/fixture.h"
#include "support/processes.h"
#include "support/temp_tree.h"

namespace {

using platform::command::run;
using tovrin_test::fileExists;
using tovrin_test::readFile;
using tovrin_test::ScopedVariable;

constexpr const char* slowInterpreter = TOVRIN_SOURCE_DIR "/tests/programs/slow_interpreter.sh";

class CommandTest : public tovrin_test::Test {
 protected:
  tovrin_test::TempTree tree;  // also the current directory
  ScopedVariable drive{"TOVRIN_DRIVE_C", tree.path().c_str()};
  ScopedVariable comspec{"COMSPEC", nullptr};
};

TEST_F(CommandTest, RedirectionOpensTheMappedNameItself) {
  EXPECT_EQ(run("echo one > c:\\Out.txt"), 0);
  EXPECT_EQ(run("echo two>>c:\\OUT.TXT"), 0);  // found again without regard to case
  EXPECT_EQ(readFile(tree.at("Out.txt")), "one\ntwo\n");
  EXPECT_EQ(run("echo three > \"c:\\with space\""), 0);
  EXPECT_EQ(readFile(tree.at("with space")), "three\n");
  EXPECT_EQ(run("echo \"a > b\""), 0);  // quoted: no redirection
  EXPECT_FALSE(fileExists(tree.at("b")));
  // The name is a name: no shell ever sees it.
  EXPECT_EQ(run("echo safe > c:\\a$(touch${IFS}pwned);b"), 0);
  EXPECT_EQ(readFile(tree.at("a$(touch${IFS}pwned);b")), "safe\n");
  EXPECT_FALSE(fileExists(tree.at("pwned")));
  // Each redirection creates its file, the last one gets the output.
  EXPECT_EQ(run("echo four > c:\\first > c:\\second"), 0);
  EXPECT_EQ(readFile(tree.at("first")), "");
  EXPECT_EQ(readFile(tree.at("second")), "four\n");
}

TEST_F(CommandTest, StatusAndFailures) {
  EXPECT_EQ(run("exit 3"), 3);
  EXPECT_EQ(run("kill -TERM $$"), 128 + 15);
  EXPECT_EQ(run("touch ran > c:\\missing\\out"), -1);  // not started
  EXPECT_EQ(run("touch ran >"), -1);
  EXPECT_FALSE(fileExists(tree.at("ran")));
  ScopedVariable missing("COMSPEC", tree.at("no-such-interpreter").c_str());
  EXPECT_EQ(run("ver > c:\\out"), -1);
  EXPECT_EQ(readFile(tree.at("out")), "");  // created, as a shell leaves it
}

TEST_F(CommandTest, NothingReachesTheTerminal) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run("echo out; echo err 1>&2; cat; ver");  // cat reads /dev/null
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(status, 127);  // /bin/sh has no "ver"
  EXPECT_EQ(run("ver"), 0);
  // A session of its own: the shell's process id is its session id.
  EXPECT_EQ(run("read pid name state parent group session rest < /proc/self/stat; "
                "[ \"$pid\" = \"$session\" ]"),
            0);
}

TEST_F(CommandTest, VerNamesTheRunningKernelWithoutComspec) {
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  const std::string line = std::string(system.sysname) + " version " + system.release + "\n";
  EXPECT_EQ(run("VER > c:\\v"), 0);
  EXPECT_EQ(run("  ver /r >> c:\\v"), 0);
  EXPECT_EQ(readFile(tree.at("v")), line + line);
}

// "$COMSPEC /c COMMAND" as three arguments, the command whole; a COMSPEC
// without a "/" is looked up in PATH.
TEST_F(CommandTest, ComspecGetsSlashCAndTheCommand) {
  ScopedVariable echo("COMSPEC", "echo");
  EXPECT_EQ(run("ver > c:\\v"), 0);
  EXPECT_EQ(run("dir  a;b   >>c:\\v"), 0);
  EXPECT_EQ(readFile(tree.at("v")), "/c ver\n/c dir  a;b\n");
}

// An interpreter that never answers is ended at the time limit with its
// whole process group, its own child too; SIGKILL ended it, as the status
// says. What it wrote before is kept.
TEST_F(CommandTest, AnInterpreterThatNeverAnswersEndsAtTheLimitWithItsGroup) {
  const std::string pids = tree.at("pids");
  ScopedVariable interpreter("COMSPEC", slowInterpreter);
  ScopedVariable pidFile("PID_FILE", pids.c_str());
  ScopedVariable limit("TOVRIN_COMMAND_TIMEOUT_MS", "300");
  EXPECT_EQ(tovrin_test::inAChild([] { return run("ver > c:\\out"); }, 30000), 128 + SIGKILL);
  EXPECT_TRUE(fileExists(tree.at("out")));
  const std::vector<pid_t> ids = tovrin_test::processIdsIn(pids);
  ASSERT_EQ(ids.size(), 2u) << "the interpreter and its sleep";
  for (const pid_t id : ids)
    EXPECT_TRUE(tovrin_test::processGoes(id)) << "process " << id << " is left";
}

// The setting is a whole number of milliseconds from 1 on; anything else
// is the default of 5 s, never a limit of nothing, so an interpreter that
// takes 0.2 s finishes. A number too large for the wait is its longest.
TEST_F(CommandTest, ATimeLimitThatIsNoWholeNumberIsTheDefault) {
  ScopedVariable interpreter("COMSPEC", slowInterpreter);
  ScopedVariable sleep("SLEEP_SECONDS", "0.2");
  for (const char* setting : {"", "0", "-5", "abc", "300ms", "99999999999999999999"}) {
    ScopedVariable limit("TOVRIN_COMMAND_TIMEOUT_MS", setting);
    EXPECT_EQ(run("ver"), 0) << "'" << setting << "'";
  }
}

}  // namespace
