// A visit of many rounds through a pipe runs in constant memory: the
// program's own memory (its heap and stack, the anonymous part of its
// resident size) once it has said farewell after 10,000 rounds is that after
// 10, within 10%. The pages of code and libraries that the kernel maps are
// left out: they come and go with the page cache, by 200 kB from run to run
// of one visit. In the sanitizer build the same run checks that nothing
// leaks (the leak check at exit turns a leak into a failing exit code); the
// sizes are compared only in the normal build, where no allocator
// quarantine holds freed memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/fixture.h"
#include "support/sanitizer_build.h"
#include "support/temp_tree.h"

namespace {

using DialogueMemoryTest = tovrin_test::Test;

struct Measured {
  int exitCode = -1;
  long ownKb = -1;  // RssAnon at the farewell
};

// The anonymous resident size of a process, in kB; -1 when unknown.
long anonymousKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

// Whether the transcript has come to the farewell, waiting up to a minute.
bool farewellWritten() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (tovrin_test::readFile("transcript").find("The Tovrin has left.\n") != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Writes the keys up to the farewell from a child of its own, so a long
// script cannot fill the pipe while the test waits; measures the program
// as it waits at the farewell, then types the key that ends it.
Measured visit(int rounds) {
  std::string keys = "tea\r";
  for (int i = 0; i < rounds; ++i) keys += "1\rcake " + std::to_string(i) + "\r";
  keys += "2\r";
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
  waitpid(writer, nullptr, 0);
  Measured m;
  if (farewellWritten()) m.ownKb = anonymousKb(program);
  const auto previous = signal(SIGPIPE, SIG_IGN);  // a program ended early is a failed visit
  if (write(input[1], " ", 1) != 1) m.ownKb = -1;
  signal(SIGPIPE, previous);
  close(input[1]);
  int status = 0;
  waitpid(program, &status, 0);
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  ASSERT_GT(few.ownKb, 0);
  ASSERT_GT(many.ownKb, 0);
  if (!tovrin_test::sanitizerBuild) {
    EXPECT_LE(many.ownKb, few.ownKb + few.ownKb / 10)
        << "10 rounds: " << few.ownKb << " kB, 10,000 rounds: " << many.ownKb << " kB";
  }
  std::printf("own memory at the farewell: 10 rounds %ld kB, 10,000 rounds %ld kB\n", few.ownKb,
              many.ownKb);
}

}  // namespace
