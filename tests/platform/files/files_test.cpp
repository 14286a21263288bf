// The file services on real files in a temporary directory: the three flag
// sets, reads that match byte-by-byte reads, writes, the remembered closes,
// failures that really happen and injected ones.
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/testing.h"
#include "support/environment.h"
#include "support/fixture.h"
#include "support/temp_tree.h"

namespace {

namespace files = platform::files;
using files::OpenFlags;
using tovrin_test::readFile;
using tovrin_test::writeFile;

class FilesTest : public tovrin_test::Test {
 protected:
  // Relative names in the tests land in this directory: the last test maps drive C to tree.path()
  // and then finds its file under a relative name.
  tovrin_test::TempTree tree;
};

// Every byte of handle through one-byte reads, up to the end.
std::string readAllByBytes(int handle) {
  std::string bytes;
  // A failure (-1) ends the loop just as the end of the file (0) does, so a read error shows up as
  // a short string in the caller's comparison.
  uint8_t byte = 0;
  while (files::read(handle, &byte, 1) == 1) bytes += static_cast<char>(byte);
  return bytes;
}

TEST_F(FilesTest, FindFirstWantsAnExistingRegularFile) {
  writeFile("plain", "x");
  writeFile("locked", "x");
  ::chmod("locked", 0444);
  std::filesystem::create_directory("folder");
  EXPECT_TRUE(files::findFirst("plain"));
  EXPECT_TRUE(files::findFirst("locked"));
  EXPECT_TRUE(files::findFirst("PLAIN"));  // case-blind fallback
  EXPECT_FALSE(files::findFirst("folder"));
  EXPECT_FALSE(files::findFirst("missing"));
  EXPECT_FALSE(files::findFirst(""));
}

TEST_F(FilesTest, WriteTruncatesAppendAddsAtTheEnd) {
  writeFile("f", "old contents");
  int h = files::open("f", OpenFlags::write);
  ASSERT_GE(h, 0);
  // The old contents are gone as soon as the file is opened, before anything is written.
  EXPECT_EQ(readFile("f"), "");
  EXPECT_EQ(files::write(h, "new", 3), 3);
  files::close(h);
  EXPECT_EQ(readFile("f"), "new");

  h = files::open("f", OpenFlags::append);
  ASSERT_GE(h, 0);
  writeFile("f", "longer now");  // someone else rewrote it meanwhile
  // The byte must land at the end as it is now, offset 10. Written at the end seen on opening,
  // offset 3, it would give "lon+er now".
  EXPECT_EQ(files::write(h, "+", 1), 1);
  files::close(h);
  EXPECT_EQ(readFile("f"), "longer now+");

  h = files::open("created", OpenFlags::append);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files::write(h, "a", 1), 1);
  files::close(h);
  EXPECT_EQ(readFile("created"), "a");
}

TEST_F(FilesTest, ReadOnlyHandleRefusesWritesAndWriteOnlyRefusesReads) {
  writeFile("f", "abc");
  const int r = files::open("f", OpenFlags::read);
  const int w = files::open("g", OpenFlags::write);
  uint8_t byte;
  EXPECT_EQ(files::write(r, "x", 1), -1);
  EXPECT_EQ(files::read(w, &byte, 1), -1);
  EXPECT_EQ(readFile("f"), "abc");
}

TEST_F(FilesTest, NewFilesFollowTheUmask) {
  // The expected mode is 0666 with the mask's bits cleared: 0666 without 027 is 0640.
  for (const auto& [mask, mode] : {std::pair{022, 0644}, {077, 0600}, {0, 0666}, {027, 0640}}) {
    // The old mask is put back right after the open, ahead of the assertion, so a failed ASSERT
    // cannot leave it changed for later tests.
    const mode_t before = ::umask(static_cast<mode_t>(mask));
    // Each mask needs a new file, because the umask counts only on creation. The number is written
    // in decimal, so 022 gives "mode18".
    const std::string name = "mode" + std::to_string(mask);
    const int h = files::open(name, OpenFlags::write);
    ::umask(before);
    ASSERT_GE(h, 0);
    files::close(h);
    EXPECT_EQ(tovrin_test::fileMode(name), mode) << "umask " << mask;
  }
}

TEST_F(FilesTest, BufferedReadsGiveWhatByteReadsGive) {
  std::string contents;
  // The factor is odd, so each run of 256 bytes holds every byte value once, including 0 and 255,
  // which must not be taken for an end or an error.
  for (int i = 0; i < 200000; ++i) contents += static_cast<char>((i * 7919) % 256);
  writeFile("data", contents);
  // 200000 is no multiple of 3, 4096 or 65536, so these sizes also meet a short last block.
  for (const int32_t ahead : {1, 3, 4096, 65536}) {
    platform::testing::setReadAhead(ahead);
    const int h = files::open("data", OpenFlags::read);
    ASSERT_GE(h, 0);
    EXPECT_EQ(readAllByBytes(h), contents) << "read-ahead " << ahead;
    uint8_t byte;
    EXPECT_EQ(files::read(h, &byte, 1), 0);  // the end, and again the end
    EXPECT_EQ(files::read(h, &byte, 1), 0);
    files::close(h);
  }
}

TEST_F(FilesTest, PeekConsumeAndReadShareOnePosition) {
  writeFile("data", "abcdefgh");
  const int h = files::open("data", OpenFlags::read);
  files::Pending pending = files::peek(h);
  ASSERT_EQ(pending.count, 8);
  EXPECT_EQ(pending.bytes[0], 'a');
  // Peeking takes nothing; the position moves by what is consumed. After 3 bytes the next read
  // starts at 'd', and after two more the peek below shows the 3 bytes left.
  files::consume(h, 3);
  char two[2];
  EXPECT_EQ(files::read(h, two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "de");
  pending = files::peek(h);
  ASSERT_EQ(pending.count, 3);
  EXPECT_EQ(pending.bytes[0], 'f');
  files::consume(h, 3);
  EXPECT_EQ(files::peek(h).count, 0);
}

TEST_F(FilesTest, ReadingAnotherHandleLeavesTheFirstWhereItWas) {
  writeFile("one", "0123456789");
  writeFile("two", "abcdefghij");
  const int a = files::open("one", OpenFlags::read);
  const int b = files::open("two", OpenFlags::read);
  uint8_t byte;
  ASSERT_EQ(files::read(a, &byte, 1), 1);
  ASSERT_EQ(files::read(b, &byte, 1), 1);
  EXPECT_EQ(byte, 'a');
  // The second byte of the first file must follow, whatever was read ahead for either handle.
  // Turning back to this handle must also leave b's descriptor at 1, the one byte given out, and
  // not at the end of its buffered data.
  ASSERT_EQ(files::read(a, &byte, 1), 1);
  EXPECT_EQ(byte, '1');
  // The descriptor's own position is where the reads got to.
  EXPECT_EQ(::lseek(b, 0, SEEK_CUR), 1);
}

TEST_F(FilesTest, AFileThatGrowsAfterItsEndIsReadOn) {
  writeFile("log", "ab");
  const int h = files::open("log", OpenFlags::read);
  EXPECT_EQ(readAllByBytes(h), "ab");
  const int w = files::open("log", OpenFlags::append);
  files::write(w, "cd", 2);
  // The end is not remembered: the same handle asks again and gets just the two added bytes.
  EXPECT_EQ(readAllByBytes(h), "cd");
}

TEST_F(FilesTest, PipesAreReadOneByteAtATime) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  // Opening a FIFO for reading waits for a writer. Linux lets O_RDWR open it without waiting, so
  // this descriptor is the writer that lets the open below return.
  const int writer = ::open("pipe", O_RDWR);
  ASSERT_GE(writer, 0);
  const int h = files::open("pipe", OpenFlags::read);
  ASSERT_GE(h, 0);
  ASSERT_EQ(::write(writer, "abc", 3), 3);
  uint8_t byte;
  ASSERT_EQ(files::read(h, &byte, 1), 1);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(files::peek(h).bytes[0], 'b');
  files::consume(h, 1);
  char rest[8];
  // This raw read bypasses the service. Had the peek taken more than 'b', the pipe would be empty
  // with its writer still open, and the read would wait forever.
  EXPECT_EQ(::read(h, rest, sizeof rest), 1);  // nothing was read ahead
  EXPECT_EQ(rest[0], 'c');
  ::close(writer);
}

TEST_F(FilesTest, AClosedHandleStaysClosedWhenItsNumberIsReused) {
  writeFile("mine", "abc");
  const int h = files::open("mine", OpenFlags::read);
  uint8_t byte;
  ASSERT_EQ(files::read(h, &byte, 1), 1);
  EXPECT_EQ(files::close(h), 0);
  // Someone else in the process gets the same descriptor number.
  const int other = ::open("theirs", O_RDWR | O_CREAT, 0600);
  // The system hands out the lowest free number, so the new file gets the one just closed. Passing
  // the stale handle on would now reach "theirs".
  ASSERT_EQ(other, h);
  ASSERT_EQ(::write(other, "xyz", 3), 3);
  ::lseek(other, 0, SEEK_SET);
  errno = 0;
  EXPECT_EQ(files::write(h, "lost", 4), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(files::read(h, &byte, 1), -1);
  EXPECT_EQ(files::peek(h).count, -1);
  // A second close must fail without touching the descriptor, which now belongs to the other file.
  EXPECT_EQ(files::close(h), -1);
  EXPECT_EQ(readFile("theirs"), "xyz");
  ::close(other);
  // An open of this service gives the number out again, live.
  const int again = files::open("mine", OpenFlags::read);
  ASSERT_EQ(again, h);
  EXPECT_EQ(readAllByBytes(again), "abc");
}

TEST_F(FilesTest, ClosingAStandardHandleKeepsTheProcessStream) {
  EXPECT_EQ(files::close(0), 0);
  // Descriptor 0 stays open in the process although the service counts the handle as closed. If it
  // were freed, the next open anywhere would receive number 0 and become standard input.
  EXPECT_NE(::fcntl(0, F_GETFD), -1);
  uint8_t byte;
  EXPECT_EQ(files::read(0, &byte, 1), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST_F(FilesTest, RealFailures) {
  // On Linux this device accepts the open and fails each write with ENOSPC, which gives a real
  // disk-full error.
  const int full = files::open("/dev/full", OpenFlags::write);
  ASSERT_GE(full, 0);
  EXPECT_EQ(files::write(full, "x", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  const files::PairWritten pair = files::writePair(full, "ab", 2, "\r\n", 2);
  EXPECT_EQ(pair.first, -1);
  EXPECT_EQ(pair.second, -1);

  // Opening for writing creates a missing file, but not the directories above it.
  EXPECT_EQ(files::open("no/such/dir/f", OpenFlags::write), -1);
  EXPECT_EQ(files::open("missing", OpenFlags::read), -1);
  uint8_t byte;
  EXPECT_EQ(files::read(-1, &byte, 1), -1);
  EXPECT_EQ(files::write(-1, "x", 1), -1);
}

TEST_F(FilesTest, WritePairWritesBothTransfers) {
  const int h = files::open("lines", OpenFlags::write);
  const files::PairWritten both = files::writePair(h, "ab", 2, "\r\n", 2);
  EXPECT_EQ(both.first, 2);
  EXPECT_EQ(both.second, 2);
  // An empty first part counts as 0 bytes written, not as a failure, and the line end still
  // follows.
  const files::PairWritten empty = files::writePair(h, "", 0, "\r\n", 2);
  EXPECT_EQ(empty.first, 0);
  EXPECT_EQ(empty.second, 2);
  EXPECT_EQ(readFile("lines"), "ab\r\n\r\n");
}

TEST_F(FilesTest, InjectedFaults) {
  // The count names the call that fails: with 2, the first open succeeds and the second reports
  // EACCES. No file "b" may appear, so the fault has to strike before the real open.
  platform::testing::failAfter(platform::testing::FileOperation::open, 2, EACCES);
  const int first = files::open("a", OpenFlags::write);
  EXPECT_GE(first, 0);
  EXPECT_EQ(files::open("b", OpenFlags::write), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(tovrin_test::fileExists("b"));

  // A failed first transfer still lets the second one through.
  platform::testing::failAfter(platform::testing::FileOperation::write, 1, ENOSPC);
  const files::PairWritten pair = files::writePair(first, "text", 4, "\r\n", 2);
  EXPECT_EQ(pair.first, -1);
  EXPECT_EQ(pair.second, 2);
  EXPECT_EQ(readFile("a"), "\r\n");

  // A failed read takes no byte: the next read gives it.
  writeFile("r", "xyz");
  // With a read-ahead of 1, each read is a transfer of its own, so the second one meets the fault.
  // A larger size could fetch "xyz" at once and serve 'y' from memory.
  platform::testing::setReadAhead(1);
  const int h = files::open("r", OpenFlags::read);
  platform::testing::failAfter(platform::testing::FileOperation::read, 2, EIO);
  uint8_t byte;
  ASSERT_EQ(files::read(h, &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  EXPECT_EQ(files::read(h, &byte, 1), -1);
  EXPECT_EQ(errno, EIO);
  ASSERT_EQ(files::read(h, &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
}

TEST_F(FilesTest, RemoveDeletesTheMappedName) {
  const tovrin_test::ScopedVariable driveC("TOVRIN_DRIVE_C", tree.path().c_str());
  std::filesystem::create_directories("Korvel/misc");
  // The existing "Korvel" is matched regardless of case, while the new file keeps the name as
  // written, "osver".
  const int h = files::open("c:\\korvel\\misc\\osver", OpenFlags::write);
  ASSERT_GE(h, 0);
  files::close(h);
  EXPECT_TRUE(tovrin_test::fileExists("Korvel/misc/osver"));
  // The name in capitals finds the lower-case file through the same matching; the second removal
  // below has nothing left to find.
  EXPECT_EQ(files::remove("C:\\KORVEL\\MISC\\OSVER"), 0);
  EXPECT_FALSE(tovrin_test::fileExists("Korvel/misc/osver"));
  EXPECT_EQ(files::remove("c:\\korvel\\misc\\osver"), -1);
}

}  // namespace
