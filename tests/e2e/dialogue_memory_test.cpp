// A visit of many rounds through a pipe runs in constant memory: the peak
// resident size after 10,000 rounds is that after 10, within 10%. In the
// sanitizer build the same run checks that nothing leaks (the leak check
// at exit turns a leak into a failing exit code); the sizes are compared
// only in the normal build, where no allocator quarantine holds freed memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/fixture.h"
#include "support/temp_tree.h"

namespace {

using DialogueMemoryTest = tovrin_test::Test;

struct Measured {
  int exitCode = -1;
  long peakKb = 0;
};

// Writes the keys from a child of its own, so a long script cannot fill the
// pipe while the test waits.
Measured visit(int rounds) {
  std::string keys = "tea\r";
  for (int i = 0; i < rounds; ++i) keys += "1\rcake " + std::to_string(i) + "\r";
  keys += "2\r ";
  int input[2];
  if (pipe(input) != 0) return {};
  const pid_t program = fork();
  if (program == 0) {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
    const int out = open("transcript", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    close(out);
    execl(TOVRIN_BINARY, TOVRIN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  const pid_t writer = fork();
  if (writer == 0) {
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < keys.size()) {
      const ssize_t n = write(input[1], keys.data() + done, keys.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(input[1]);
  int status = 0;
  rusage usage{};
  wait4(program, &status, 0, &usage);
  waitpid(writer, nullptr, 0);
  Measured m;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.peakKb = usage.ru_maxrss;
  return m;
}

TEST_F(DialogueMemoryTest, TenThousandRoundsInConstantMemory) {
  tovrin_test::TempTree tree;
  const Measured few = visit(10);
  const Measured many = visit(10000);
  ASSERT_EQ(few.exitCode, 0);
  ASSERT_EQ(many.exitCode, 0);
  const std::string transcript = tovrin_test::readFile("transcript");
  EXPECT_NE(transcript.find("The Tovrin gives you cake 9999\n"), std::string::npos);
  EXPECT_EQ(transcript.substr(transcript.size() - 22), "\nThe Tovrin has left.\n");
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(many.peakKb, few.peakKb + few.peakKb / 10)
      << "10 rounds: " << few.peakKb << " kB, 10,000 rounds: " << many.peakKb << " kB";
#endif
  std::printf("peak RSS: 10 rounds %ld kB, 10,000 rounds %ld kB\n", few.peakKb, many.peakKb);
}

}  // namespace
