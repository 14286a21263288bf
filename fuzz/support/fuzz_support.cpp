// The shared parts of the fuzz targets, on POSIX and std::filesystem.
#include "support/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/testing/testing.h"

namespace fuzz {
namespace {

// Runs as an exit handler, where an escaping exception would terminate the process, so errors go
// into a code that is dropped.
void removeScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchDirectory(), ignored);
}

}  // namespace

const std::string& scratchDirectory() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tovrin-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    check(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  // Registered after path is built, so at exit the handler runs before path is destroyed and can
  // still read it.
  static const bool removedAtExit = (std::atexit(removeScratchDirectory), true);
  (void)removedAtExit;
  return path;
}

void emptyScratchDirectory() {
  for (const auto& entry : std::filesystem::directory_iterator(scratchDirectory())) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

InScratchDirectory::InScratchDirectory() {
  char here[4096];
  // Fails the check when the current path, with its terminating zero, exceeds 4096 bytes.
  check(::getcwd(here, sizeof here) != nullptr);
  previous_ = here;
  check(::chdir(scratchDirectory().c_str()) == 0);
}

InScratchDirectory::~InScratchDirectory() { check(::chdir(previous_.c_str()) == 0); }

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches late write errors; a failed open
  // shows there too.
  out.close();
  check(out.good());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

void endingsAreFindings() {
  platform::testing::setExitObserver([](int) { std::abort(); });
}

void quietStderr(int* argc, char*** argv) {
  // Static, because *argv points into this storage after the return.
  static std::vector<char*> arguments;
  static char closeStderr[] = "-close_fd_mask=2";
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(closeStderr);
  // argv ends in a null that argc leaves out: one argument in gives three entries and an argc of
  // 2.
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
}

}  // namespace fuzz
