// The file channel on real files in a temporary directory: the line reader
// over a table of contents, the requests and their endings, the three open
// modes, and failures that really happen.
#include "runtime/files/file_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "runtime/console/output_routing.h"
#include "runtime/strings/substrings.h"
#include "support/ending_report.h"
#include "support/environment.h"
#include "support/fixture.h"
#include "support/temp_tree.h"

namespace {

using tovrin_test::readFile;
using tovrin_test::writeFile;

// Tests name their files relative to the temporary tree, which is the working directory. Where a
// request needs an absolute path, tree.at supplies it, and the same file is then checked by its
// short name.
class FileChannelTest : public tovrin_test::Test {
 protected:
  tovrin_test::TempTree tree;
};

// Joins the screen's non-empty rows, one per line. Blank rows vanish, so the result tells nothing
// about row numbers, and an empty string means that no message was shown.
std::string screenText() {
  std::string all;
  for (const std::string& row : platform::screen::text()) {
    if (!row.empty()) all += row + "\n";
  }
  return all;
}

using Results = std::vector<std::pair<std::string, int>>;

// Reads exactly count times, past the end if asked, so a test can check that the end repeats. The
// line and the flag start each turn with values no test expects, "left over" and 99, so a read
// that leaves either untouched shows up as a mismatch.
Results readLines(int count) {
  Results results;
  for (int i = 0; i < count; ++i) {
    rt::RtString line("left over");
    int16_t ended = 99;
    rt::readLine(line, ended);
    results.emplace_back(rt::cStr(line), ended);
  }
  return results;
}

// The number of expected results also sets how many reads are made, so a row that should prove the
// end is reached must list it.
struct LineCase {
  const char* name;
  std::string contents;
  Results expected;
};

// The flag beside each line is 0 when a line end was met or the line filled up at 256 characters,
// -1 for last text without a line end, and 1 when nothing was left. After a CR the next byte
// decides: LF ends the line, another byte is taken and the CR dropped, and at the end of the file
// the CR is kept. So "a\r\r\nb" gives "a\r": the first CR goes, the second is taken as the byte
// after it, and the LF ends the line. Contents holding a NUL need their length given.
std::vector<LineCase> lineCases() {
  const std::string x256(256, 'x');
  const std::string x44(44, 'x');
  return {
      {"two lines, no final end", "ab\r\ncd", {{"ab", 0}, {"cd", -1}, {"", 1}, {"", 1}}},
      {"final CR LF", "ab\r\n", {{"ab", 0}, {"", 1}, {"", 1}}},
      {"LF alone ends a line", "ab\ncd\n", {{"ab", 0}, {"cd", 0}, {"", 1}}},
      {"empty file", "", {{"", 1}, {"", 1}}},
      {"empty middle line", "a\r\n\r\nb\r\n", {{"a", 0}, {"", 0}, {"b", 0}, {"", 1}}},
      {"300 characters", std::string(300, 'x') + "\r\n", {{x256, 0}, {x44, 0}, {"", 1}}},
      {"exactly 256", x256 + "\r\nz", {{x256, 0}, {"", 0}, {"z", -1}, {"", 1}}},
      {"x CR at the end", "x\r", {{"x\r", -1}, {"", 1}}},
      {"CR CR LF", "a\r\r\nb", {{"a\r", 0}, {"b", -1}, {"", 1}}},
      {"lone CR before a character", "a\rbc\r\n", {{"abc", 0}, {"", 1}}},
      {"NUL byte adds nothing", std::string("a\0b\r\n", 5), {{"ab", 0}, {"", 1}}},
      {"CR then NUL", std::string("a\r\0b\n", 5), {{"ab", 0}, {"", 1}}},
      {"bytes above 127", "\xe9\xff\r\n", {{"\xe9\xff", 0}, {"", 1}}},
      {"lone LF", "\n", {{"", 0}, {"", 1}}},
  };
}

TEST_F(FileChannelTest, ReadLineTable) {
  // The same results whatever the platform reads ahead, CR LF split or not.
  for (const int32_t ahead : {65536, 1, 2, 3}) {
    for (const LineCase& c : lineCases()) {
      // Set before the open, so that the whole file is read with this amount. With 1, a CR and its
      // LF arrive in separate reads.
      platform::testing::setReadAhead(ahead);
      writeFile("in.txt", c.contents);
      rt::openFile(rt::RtString("in.txt"), 1);
      ASSERT_GT(rt::channelHandle(), 0);
      EXPECT_EQ(readLines(static_cast<int>(c.expected.size())), c.expected)
          << c.name << ", read-ahead " << ahead;
      // A new open does not close the handle it replaces, so without this close the 4 times 14
      // turns would each leave a descriptor open.
      rt::closeChannel();
    }
  }
}

TEST_F(FileChannelTest, ReadLineLimited) {
  // The 300 characters exceed what a line holds, "abcdef" is longer than one of the later limits,
  // and the final "z" has no line end.
  writeFile("in.txt", std::string(300, 'y') + "\nabcdef\nz");
  rt::openChannel(rt::RtString("read in.txt"));
  rt::RtString line("keep");
  int16_t ended = 7;
  // A count of zero or less empties the line but reads nothing, so the 7 in the flag survives both
  // calls.
  for (const int16_t count : std::initializer_list<int16_t>{0, -3}) {
    rt::readLineLimited(line, count, ended);
    EXPECT_STREQ(rt::cStr(line), "");
    EXPECT_EQ(ended, 7);  // untouched
  }
  // The count limits what is taken from the file, not what is kept: 44 of the 300 characters are
  // dropped, and the next read starts at the LF.
  rt::readLineLimited(line, 300, ended);  // reads 300, keeps 256
  EXPECT_EQ(std::string(rt::cStr(line)), std::string(256, 'y'));
  EXPECT_EQ(ended, 0);
  rt::readLineLimited(line, 3, ended);  // the LF after the 300
  EXPECT_STREQ(rt::cStr(line), "");
  EXPECT_EQ(ended, 0);
  // The limit stops after "abc" with flag 0, as a line end would, and "def" stays for the next
  // call.
  rt::readLineLimited(line, 3, ended);
  EXPECT_STREQ(rt::cStr(line), "abc");
  EXPECT_EQ(rt::strLen(line), 3);  // read straight into the line's buffer, its length kept
  EXPECT_EQ(ended, 0);
  rt::readLineLimited(line, 10, ended);
  EXPECT_STREQ(rt::cStr(line), "def");
  // The text and the end arrive in one call, flag 1 beside "z". A loop that stops on 1 before
  // using the line would lose it here.
  rt::readLineLimited(line, 10, ended);  // no -1 step: that is readLine's
  EXPECT_STREQ(rt::cStr(line), "z");
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(rt::channelEndPending(), 0);
}

TEST_F(FileChannelTest, ReadByteIsUnsignedAndEnds) {
  // The length 3 is given because the middle byte is a NUL, which would otherwise cut the string
  // to one byte.
  writeFile("in.bin", std::string("\xe9\x00\x0d", 3));
  rt::openFile(rt::RtString("in.bin"), 1);
  int16_t value = -1;
  int16_t ended = -1;
  // 0xe9 must come back as 233 and not as -23, and the NUL and the CR come through as plain
  // values, unlike in readLine.
  const int16_t expected[] = {233, 0, 13};
  for (const int16_t want : expected) {
    rt::readByte(value, ended);
    EXPECT_EQ(value, want);
    EXPECT_EQ(ended, 0);
  }
  rt::readByte(value, ended);
  EXPECT_EQ(ended, 1);
}

TEST_F(FileChannelTest, RequestsInAnyCaseOpenTheirFile) {
  writeFile("data.txt", "first\r\n");
  // The keyword matches in any mix of cases, and extra spaces between it and the name are skipped.
  for (const char* request : {"READ data.txt", "Read data.txt", "rEaD    data.txt"}) {
    rt::openChannel(rt::RtString(request));
    EXPECT_EQ(readLines(1), (Results{{"first", 0}})) << request;
  }
  rt::openChannel(rt::RtString("write    out.txt"));  // the keyword's space, then three
  rt::writeLine(rt::RtString("w"));
  rt::openChannel(rt::RtString("APPEND out.txt"));
  rt::writeLine(rt::RtString("a"));
  // The channel is still open here, so this also shows that a write reaches the file without
  // waiting for a close.
  EXPECT_EQ(readFile("out.txt"), "w\r\na\r\n");
  rt::openChannel(rt::RtString("Write trailing "));  // trailing spaces stay
  EXPECT_TRUE(tovrin_test::fileExists("trailing "));
  EXPECT_EQ(screenText(), "");  // no message for any of these
}

TEST_F(FileChannelTest, NamesOpenAsGiven) {
  std::filesystem::create_directory("sub");
  writeFile("top.txt", "top\n");
  // Backslashes separate directories and ".." is followed, which is why "sub" has to exist.
  rt::openChannel(rt::RtString("read sub\\..\\top.txt"));
  EXPECT_EQ(readLines(1), (Results{{"top", 0}}));
  const std::string absolute = "write " + tree.at("abs.txt");
  rt::openChannel(rt::RtString(absolute.c_str()));
  rt::writeText(rt::RtString("z"));
  EXPECT_EQ(readFile("abs.txt"), "z");
  // Names are converted on the way to the file system: byte 0x82 becomes the two UTF-8 bytes c3
  // a9.
  rt::openChannel(rt::RtString("write caf\x82"));  // code page 437: e acute
  EXPECT_TRUE(tovrin_test::fileExists("caf\xc3\xa9"));
  // A request of 257 characters names a file of 251.
  const std::string longName(251, 'n');
  rt::openChannel(rt::RtString(("write " + longName).c_str()));
  EXPECT_GT(rt::channelHandle(), 0);
  EXPECT_TRUE(tovrin_test::fileExists(longName));
  // A name longer than the system allows is a failed open, quietly.
  rt::openChannel(rt::RtString(("append " + std::string(300, 'm')).c_str()));
  // A failed open for append stores -1 and lets the program go on, whereas a failed open for
  // reading ends it.
  EXPECT_EQ(rt::channelHandle(), -1);
  EXPECT_EQ(screenText(), "");
}

// Found, then refused by the system: the same message and ending as a name
// that is not there, since a handle of -1 could never be read to its end.
TEST_F(FileChannelTest, AFileThatIsThereButCannotBeOpenedEndsAsOneNotFound) {
  writeFile("locked.txt", "secret\r\n");
  // The key answers the "Press any key..." prompt of the ending. It is scripted here, like the
  // report below, because the child that runs the statement inherits both from this process.
  platform::script::keysAt(2000, "k");
  tovrin_test::reportAtExit();
  for (const int error : {EACCES, EMFILE}) {
    // Armed anew on each turn, since the child uses up only its own copy of the failure.
    platform::testing::failAfter(platform::testing::FileOperation::open, 1, error);
    // An exit status keeps only its low 8 bits, so -1 is seen as 255 from outside while the report
    // still says -1.
    EXPECT_EXIT(rt::openChannel(rt::RtString("read locked.txt")), ::testing::ExitedWithCode(255),
                "exit -1 (.|\n)*\\[row 1:Cannot open 'locked.txt' for input\\]\n"
                "(.|\n)*Press any key\\.\\.\\.")
        << error;
  }
}

// As root no file is unreadable, so the child that opens it becomes the
// ordinary user nobody first; the dumpable flag that change of user clears
// is set again, so the sanitizers can still look at the process.
bool becomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  constexpr uid_t nobody = 65534;
  // The group must change first: once the user is no longer root, setgid would be refused. The
  // flag is set last because the change of user clears it.
  return ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

// Tries the change in a child, because a process that has given up root cannot take it back. A
// failed fork, a failed wait or a child ended by a signal all count as no.
bool ordinaryUserCanBeHad() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output copied from the parent, which would
  // otherwise run or appear twice.
  if (child == 0) ::_exit(becomeOrdinaryUser() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(FileChannelTest, AFileWithoutReadPermissionEndsAsOneNotFound) {
  if (!ordinaryUserCanBeHad()) {
    GTEST_SKIP() << "running as root without a way to become an ordinary user: no file can be made "
                    "unreadable";
  }
  writeFile("locked.txt", "secret\r\n");
  // Mode 0200 gives no read permission to anyone, so the open is refused whether the child owns
  // the file or has become another user.
  ASSERT_EQ(::chmod("locked.txt", 0200), 0);
  ASSERT_EQ(::chmod(tree.path().c_str(), 0755), 0);  // the ordinary user may look in
  platform::script::keysAt(2000, "k");
  tovrin_test::reportAtExit();
  // The block runs in the child, so the change of user ends with it. If that change fails, status
  // 2 differs from the expected 255 and the test fails instead of passing for the wrong reason.
  EXPECT_EXIT(
      {
        if (!becomeOrdinaryUser()) std::_Exit(2);
        rt::openChannel(rt::RtString("read locked.txt"));
      },
      ::testing::ExitedWithCode(255), "\\[row 1:Cannot open 'locked.txt' for input\\]");
}

// The read loop of docs/runtime.md ("Files"), turned at most 1000 times: the lines it
// printed, and whether it stopped by itself.
struct LoopRun {
  std::vector<std::string> lines;
  bool stopped = false;
  bool operator==(const LoopRun&) const = default;
  // Found by the test library through the argument's type, so a mismatch prints the lines read and
  // not raw bytes.
  friend void PrintTo(const LoopRun& run, std::ostream* out) {
    *out << (run.stopped ? "stopped after" : "still turning after");
    for (const std::string& line : run.lines) *out << " \"" << line << "\"";
  }
};

// Only 1 stops the loop. For a file holding just "z" the first read gives -1, "z" is recorded, and
// the second read gives 1.
LoopRun guideLoop() {
  LoopRun run;
  rt::RtString line;
  int16_t ended = 0;
  int turns = 0;
  for (rt::readLine(line, ended); ended != 1; rt::readLine(line, ended)) {
    // The way out for a loop that would not end: it returns with stopped still false and 1000
    // lines recorded, so the comparison fails instead of the test hanging.
    if (++turns > 1000) return run;
    run.lines.emplace_back(rt::cStr(line));
  }
  run.stopped = true;
  return run;
}

// Files that end in a failed read rather than at their end: the loop stops
// all the same, with every line read before the failure.
struct LoopCase {
  const char* name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*prepare)();  // opens the channel
  LoopRun expected;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class GuideLoopTest : public FileChannelTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(GuideLoopTest, EndsOnEveryFileThatCanBeOpened) {
  const LoopCase& c = GetParam();
  c.prepare();
  // Rules out a failed open, which would make the loop's result meaningless. The closed channel
  // passes too, since closing keeps the old number.
  ASSERT_NE(rt::channelHandle(), -1);
  EXPECT_EQ(guideLoop(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GuideLoopTest,
    ::testing::Values(LoopCase{"/proc/self/mem (every read fails with EIO)",
                               [] { rt::openChannel(rt::RtString("read /proc/self/mem")); },
                               {{}, true}},
                      LoopCase{"a file removed while it is read",
                               [] {
                                 // Removing the name leaves the open file readable, and "last" has
                                 // no line end, so it arrives with -1 and must still be recorded.
                                 writeFile("gone.txt", "one\r\ntwo\r\nlast");
                                 rt::openChannel(rt::RtString("read gone.txt"));
                                 ::unlink("gone.txt");
                               },
                               {{"one", "two", "last"}, true}},
                      LoopCase{"a read that fails in a line",
                               [] {
                                 writeFile("in.txt", "first\r\nsecond\r\n");
                                 // The first read brings "firs" and the second fails, so the loop
                                 // records "firs" as a last line and stops at the next call.
                                 platform::testing::setReadAhead(4);
                                 rt::openChannel(rt::RtString("read in.txt"));
                                 platform::testing::failAfter(
                                     platform::testing::FileOperation::read, 2, EIO);
                               },
                               {{"firs"}, true}},
                      LoopCase{"a closed channel",
                               [] {
                                 writeFile("in.txt", "first\r\n");
                                 rt::openChannel(rt::RtString("read in.txt"));
                                 // The very first read reports the end, so no line is recorded.
                                 rt::closeChannel();
                               },
                               {{}, true}}));

TEST_F(FileChannelTest, ReadOfANameNotThereEndsWithMinusOne) {
  platform::script::keysAt(2000, "k");
  tovrin_test::reportAtExit();
  // The keyword and its space are enough to be recognised, so an empty name is reported as a file
  // that cannot be opened, with status 255, and not as a bad request.
  EXPECT_EXIT(rt::openChannel(rt::RtString("read ")), ::testing::ExitedWithCode(255),
              "exit -1 (.|\n)*\\[row 1:Cannot open '' for input\\]\n"
              "(.|\n)*Press any key\\.\\.\\.");
  EXPECT_EXIT(rt::openChannel(rt::RtString("read   gone.txt")), ::testing::ExitedWithCode(255),
              "\\[row 1:Cannot open 'gone.txt' for input\\]");
  std::filesystem::create_directory("folder");  // a directory is not a file
  EXPECT_EXIT(rt::openChannel(rt::RtString("read folder")), ::testing::ExitedWithCode(255),
              "\\[row 1:Cannot open 'folder' for input\\]");
}

TEST_F(FileChannelTest, UnrecognisedRequestsEndWithZero) {
  platform::script::keysAt(2000, "k");
  tovrin_test::reportAtExit();
  // Each request misses a keyword followed by a space: "readme.txt" goes on without one, "write"
  // and "append" stop short, leading spaces are not skipped, and "red" is no keyword.
  for (const char* request : {"readme.txt", "write", "", "append", "  read x", "red x"}) {
    EXPECT_EXIT(rt::openChannel(rt::RtString(request)), ::testing::ExitedWithCode(0),
                std::string("exit 0 (.|\n)*") +
                    "\\[row 1:Error in trying to open channel I -- Unrecognizable request:\\]\n"
                    "\\[row 2:" +
                    request + "\\]\n(.|\n)*Press any key\\.\\.\\.")
        << request;
  }
}

TEST_F(FileChannelTest, WriteEmptiesAppendAddsAndNewFilesFollowTheUmask) {
  writeFile("f.txt", "old\r\n");
  // Mode 0 appends, -1 empties and 1, used elsewhere, reads. Leading spaces in the name are
  // dropped, as the next open shows.
  rt::openFile(rt::RtString("f.txt"), 0);
  rt::writeLine(rt::RtString("more"));
  EXPECT_EQ(readFile("f.txt"), "old\r\nmore\r\n");
  rt::openFile(rt::RtString("  f.txt"), -1);
  EXPECT_EQ(readFile("f.txt"), "");
  rt::writeLine(rt::RtString(""));  // only the line end
  EXPECT_EQ(readFile("f.txt"), "\r\n");

  // Mask 027 turns 0666 into 0640. It belongs to the whole process, so the old mask is put back
  // before the checks, which could otherwise leave it changed for later tests.
  const mode_t before = ::umask(027);
  rt::openFile(rt::RtString("new.txt"), -1);
  rt::openFile(rt::RtString("new2.txt"), 0);
  ::umask(before);
  EXPECT_EQ(tovrin_test::fileMode("new.txt"), 0640);
  EXPECT_EQ(tovrin_test::fileMode("new2.txt"), 0640);
}

TEST_F(FileChannelTest, TransfersAndTheirFailureFlags) {
  rt::openChannel(rt::RtString("write out.bin"));
  int16_t failed = 9;
  // 0x1e9 is 489, and only 0xe9 is written.
  rt::writeByte(0x1e9, failed);  // the low 8 bits
  EXPECT_EQ(failed, 0);
  rt::writeText(rt::RtString("tx"), failed);
  EXPECT_EQ(failed, 0);
  rt::writeText(rt::RtString(""), failed);  // a write of nothing
  EXPECT_EQ(failed, 0);
  rt::writeLine(rt::RtString("ln"), failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(readFile("out.bin"), "\xe9txln\r\n");

  // A first transfer that fails still lets the line end through.
  platform::testing::failAfter(platform::testing::FileOperation::write, 1, ENOSPC);
  // The text and the line end are two transfers. The first fails and the second succeeds, yet the
  // flag stays 1, and the file gains a bare CR LF.
  rt::writeLine(rt::RtString("lost"), failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(readFile("out.bin"), "\xe9txln\r\n\r\n");
}

TEST_F(FileChannelTest, DevFullReportsFailureAndTheProgramGoesOn) {
  // This device opens normally but refuses every write for lack of space, so real failures are met
  // without a scripted one.
  rt::openChannel(rt::RtString("write /dev/full"));
  ASSERT_GT(rt::channelHandle(), 0);
  int16_t failed = 0;
  rt::writeLine(rt::RtString("x"), failed);
  EXPECT_EQ(failed, 1);
  // Cleared between calls, so that each 1 comes from the call just made.
  failed = 0;
  rt::writeText(rt::RtString("x"), failed);
  EXPECT_EQ(failed, 1);
  failed = 0;
  rt::writeByte(65, failed);
  EXPECT_EQ(failed, 1);
  rt::writeLine(rt::RtString("dropped"));  // the forms without the flag
  rt::writeText(rt::RtString("dropped"));
  rt::openChannel(rt::RtString("write after.txt"));
  rt::writeLine(rt::RtString("ok"), failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(readFile("after.txt"), "ok\r\n");
}

TEST_F(FileChannelTest, TransfersAfterCloseFail) {
  writeFile("in.txt", "abc\r\n");
  rt::openChannel(rt::RtString("read in.txt"));
  const int16_t handle = rt::channelHandle();
  rt::closeChannel();
  EXPECT_EQ(rt::channelHandle(), handle);
  // The number goes to someone else; the channel's transfers never reach it.
  const int other = ::open("other", O_RDWR | O_CREAT, 0600);
  // The system hands out the lowest free number, so the new file gets the one just closed. Without
  // this match the checks below would prove nothing about stray writes.
  ASSERT_EQ(other, handle);
  int16_t failed = 0;
  rt::writeLine(rt::RtString("x"), failed);
  EXPECT_EQ(failed, 1);
  failed = 0;
  rt::writeByte(1, failed);
  EXPECT_EQ(failed, 1);
  int16_t value = 0;
  int16_t ended = 5;
  rt::readByte(value, ended);
  EXPECT_EQ(ended, 1);  // a failed read, taken as the end
  EXPECT_EQ(readLines(2), (Results{{"", 1}, {"", 1}}));
  EXPECT_EQ(readFile("other"), "");
  ::close(other);

  // A close after an unterminated last line leaves the pending end.
  writeFile("last.txt", "z");
  rt::openChannel(rt::RtString("read last.txt"));
  EXPECT_EQ(readLines(1), (Results{{"z", -1}}));
  rt::closeChannel();
  // Closing does not clear the pending end; the next open does.
  EXPECT_EQ(rt::channelEndPending(), 1);
  EXPECT_EQ(readLines(2), (Results{{"", 1}, {"", 1}}));
}

TEST_F(FileChannelTest, OpenInAMissingDirectoryGivesMinusOneQuietly) {
  rt::openChannel(rt::RtString("write no\\such\\dir\\f.txt"));
  EXPECT_EQ(rt::channelHandle(), -1);
  int16_t failed = 0;
  rt::writeLine(rt::RtString("x"), failed);
  EXPECT_EQ(failed, 1);
  rt::openChannel(rt::RtString("append no/such/f.txt"));
  EXPECT_EQ(rt::channelHandle(), -1);
  EXPECT_EQ(screenText(), "");
  // A missing directory is not created on the way to the file.
  EXPECT_FALSE(std::filesystem::exists("no"));
}

TEST_F(FileChannelTest, ANewOpenReplacesTheHandleAndLeavesTheOldFileOpen) {
  // Before any open the handle is 0, not -1, which is kept for a failed open.
  EXPECT_EQ(rt::channelHandle(), 0);
  EXPECT_EQ(rt::channelEndPending(), 0);
  writeFile("in.txt", "z");
  rt::openChannel(rt::RtString("read in.txt"));
  readLines(1);
  ASSERT_EQ(rt::channelEndPending(), 1);
  const int16_t first = rt::channelHandle();
  rt::openChannel(rt::RtString("write second.txt"));  // clears the pending end
  EXPECT_EQ(rt::channelEndPending(), 0);
  EXPECT_NE(rt::channelHandle(), first);
  // fcntl succeeds only on an open descriptor, so the replaced file was not closed. Code that
  // wants it closed must call closeChannel before opening again.
  EXPECT_NE(::fcntl(first, F_GETFD), -1);  // still open
  rt::writeText(rt::RtString("2"));
  EXPECT_EQ(readFile("second.txt"), "2");
  EXPECT_EQ(readFile("in.txt"), "z");
}

TEST_F(FileChannelTest, DriveLetterAndBackslashesLandInTheMappedDirectory) {
  std::filesystem::create_directories("cdrive/Korvel/Misc");
  // Maps drive C to a directory inside the tree. The requests below differ in case from the names
  // on disk and must still find them.
  const tovrin_test::ScopedVariable driveC("TOVRIN_DRIVE_C", tree.at("cdrive").c_str());
  rt::openChannel(rt::RtString("write C:\\korvel\\misc\\out.txt"));
  rt::writeLine(rt::RtString("mapped"));
  EXPECT_EQ(readFile("cdrive/Korvel/Misc/out.txt"), "mapped\r\n");
  rt::openChannel(rt::RtString("read c:\\KORVEL\\MISC\\OUT.TXT"));
  EXPECT_EQ(readLines(1), (Results{{"mapped", 0}}));
}

TEST_F(FileChannelTest, AFileRemovedOrCutWhileOpen) {
  writeFile("in.txt", "one\r\ntwo\r\nthree\r\n");
  rt::openChannel(rt::RtString("read in.txt"));
  EXPECT_EQ(readLines(1), (Results{{"one", 0}}));
  ::unlink("in.txt");  // the open file lives on
  EXPECT_EQ(readLines(3), (Results{{"two", 0}, {"three", 0}, {"", 1}}));

  writeFile("cut.txt", std::string(100000, 'c'));
  // With one byte read at a time, nothing beyond the first 256 characters has been fetched when
  // the file is cut. The cut at 300 then leaves 300 - 256 = 44 characters without a line end,
  // hence the -1.
  platform::testing::setReadAhead(1);
  rt::openChannel(rt::RtString("read cut.txt"));
  EXPECT_EQ(readLines(1), (Results{{std::string(256, 'c'), 0}}));
  ::truncate("cut.txt", 300);
  EXPECT_EQ(readLines(2), (Results{{std::string(44, 'c'), -1}, {"", 1}}));
}

TEST_F(FileChannelTest, AFailedReadIsTheEnd) {
  writeFile("in.txt", "ab\r\ncd\r\n");
  platform::testing::setReadAhead(1);
  rt::openChannel(rt::RtString("read in.txt"));
  platform::testing::failAfter(platform::testing::FileOperation::read, 2, EIO);
  // a, then the failure: the line so far as the last one, then the end.
  // A later read tries the file again: nothing after the failure is lost.
  EXPECT_EQ(readLines(4), (Results{{"a", -1}, {"", 1}, {"b", 0}, {"cd", 0}}));
  platform::testing::failAfter(platform::testing::FileOperation::read, 1, EIO);
  int16_t value = 7;
  int16_t ended = 0;
  rt::readByte(value, ended);
  EXPECT_EQ(ended, 1);
  // A failed read stores 0 over the 7, so the value alone cannot be told from a real NUL byte; the
  // flag must be checked.
  EXPECT_EQ(value, 0);
  // The read after a CR fails: the CR stays, as at the end of the file.
  writeFile("cr.txt", "a\rb\r\n");
  rt::openChannel(rt::RtString("read cr.txt"));
  // Read-ahead is still 1, so the third read is the one that looks past the CR. That failure is
  // used up there: the line keeps its CR and goes on with "b".
  platform::testing::failAfter(platform::testing::FileOperation::read, 3, EIO);
  EXPECT_EQ(readLines(2), (Results{{"a\rb", 0}, {"", 1}}));
}

// The copy of printed lines into "output" goes through the channel.

TEST_F(FileChannelTest, PrintsCopyIntoOutputWithCrLf) {
  // Bit 1 sends printed text to the screen and bit 2 copies it into "output", so 3 does both.
  rt::setOutputMode(3);
  rt::printText(rt::RtString("first"));
  rt::printNewLine();
  // The number therefore joins the text on row 3, and the pair gets a single CR LF in the copy.
  rt::printTextPadded(rt::RtString("ab"), 3);  // no line end of its own
  rt::printInt(-42);
  EXPECT_EQ(platform::screen::rowText(1), "first");
  EXPECT_EQ(platform::screen::rowText(3), "ab   -42");
  EXPECT_EQ(readFile("output"), "first\r\n\r\nab   -42\r\n");
}

TEST_F(FileChannelTest, OutputIsEmptiedOncePerRun) {
  writeFile("output", "from an earlier run\r\n");
  rt::printText(rt::RtString("screen only"));
  EXPECT_EQ(readFile("output"), "from an earlier run\r\n");  // untouched until bit 2
  rt::setOutputMode(2);
  rt::printText(rt::RtString("one"));
  rt::setOutputMode(1);
  rt::printText(rt::RtString("not copied"));
  // Turning the copy on again goes on after "one" and does not empty the file a second time.
  rt::setOutputMode(2);
  rt::printText(rt::RtString("two"));
  EXPECT_EQ(readFile("output"), "one\r\ntwo\r\n");
  EXPECT_EQ(platform::screen::rowText(2), "not copied");
  EXPECT_EQ(platform::screen::rowText(3), "");
}

TEST_F(FileChannelTest, ALaterChannelTakesTheCopies) {
  rt::setOutputMode(3);
  rt::printText(rt::RtString("to output"));
  // Copies go to whichever file the channel holds, so from here on they mix with the program's own
  // lines in "x.txt".
  rt::openChannel(rt::RtString("write x.txt"));
  rt::printText(rt::RtString("to x"));
  rt::writeLine(rt::RtString("the program's own"));
  EXPECT_EQ(readFile("output"), "to output\r\n");
  EXPECT_EQ(readFile("x.txt"), "to x\r\nthe program's own\r\n");
  rt::closeChannel();
  rt::printText(rt::RtString("lost"));  // the channel is closed: the copy fails quietly
  EXPECT_EQ(readFile("x.txt"), "to x\r\nthe program's own\r\n");
  EXPECT_EQ(platform::screen::rowText(3), "lost");
}

TEST_F(FileChannelTest, OutputThatCannotBeMadeLeavesTheScreenSide) {
  std::filesystem::create_directory("output");  // a directory takes the name
  rt::setOutputMode(3);
  rt::printText(rt::RtString("still shown"));
  // The flag is 1 although the handle is -1: it tells that the open was tried, not that it worked.
  EXPECT_EQ(rt::outputFileOpen(), 1);
  EXPECT_EQ(rt::channelHandle(), -1);
  EXPECT_EQ(platform::screen::rowText(1), "still shown");
}

}  // namespace
