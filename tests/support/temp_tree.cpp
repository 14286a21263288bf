// The temporary directory of the tests, on mkdtemp and std::filesystem.
#include "support/temp_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tovrin_test {

// Creates a uniquely named directory and moves the whole process into it until the object is
// destroyed, so relative names given to the file helpers land there. The current directory is
// shared by the process, so nested trees must end in reverse order.
TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so pattern then holds
  // the real path.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tovrin-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempTree::~TempTree() {
  std::error_code ignored;
  // The error_code forms keep the destructor from throwing.
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken away the owner's rights to the directory, which remove_all needs to
  // empty it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempTree::at(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

int fileMode(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return -1;
  // Drops the file type: 0100644 gives 0644.
  return static_cast<int>(info.st_mode & 07777);
}

}  // namespace tovrin_test
