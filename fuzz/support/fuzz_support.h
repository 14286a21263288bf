// What the fuzz targets share: a reader that turns the fuzzer's bytes into
// numbers and texts, the check that makes a broken property a finding, a
// scratch directory for targets that use real files, and the guard that
// makes any ending of the program a finding (a target leaves out the
// operations whose job is to end it, so reaching an ending is a fault).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

// A broken property: libFuzzer keeps the input that did it.
inline void check(bool ok) {
  if (!ok) std::abort();
}

// Equal when they differ at most in the case of ASCII letters, as the DOS
// name lookup compares.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The fuzzer's bytes as numbers and texts, front to back. Past the end
// every read gives zeros and empty texts.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool more() const { return at_ < size_; }
  std::size_t left() const { return size_ - at_; }

  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Two bytes, low first.
  int16_t word() {
    const uint8_t low = byte();
    return static_cast<int16_t>(low | byte() << 8);
  }
  // The next sizeof(T) bytes as they lie in memory (zeros past the end).
  template <class T>
  T take() {
    unsigned char raw[sizeof(T)] = {};
    const std::size_t n = left() < sizeof raw ? left() : sizeof raw;
    std::memcpy(raw, data_ + at_, n);
    at_ += n;
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }
  // The bytes up to the next zero byte (or the end); the zero is consumed.
  std::string text() {
    std::string s;
    while (at_ < size_ && data_[at_] != 0) s += static_cast<char>(data_[at_++]);
    if (at_ < size_) ++at_;
    return s;
  }
  // At most count of the next bytes.
  std::string bytes(std::size_t count) {
    const std::size_t n = left() < count ? left() : count;
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  std::string rest() { return bytes(left()); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A directory of this process under $TMPDIR (or /tmp), made on first use and
// removed with everything in it when the process exits.
const std::string& scratchDirectory();
// Removes everything inside the scratch directory, keeping it.
void emptyScratchDirectory();
// The scratch directory is the current one while this lives; the fuzzer's
// own current directory (its corpus, its findings) comes back after.
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  std::string previous_;
};

// Whole files by path; check()s that the writing worked.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);  // empty when missing
bool fileExists(const std::string& path);

// Every ending of the program (an exit, a break, the input running out)
// becomes a finding from now on, until the next reset for tests
// (rt::testing::reset), which takes the exit observer away.
void endingsAreFindings();

// For LLVMFuzzerInitialize: adds -close_fd_mask=2, so the library's own
// lines on stderr do not flood the log (libFuzzer keeps its reports).
void quietStderr(int* argc, char*** argv);

}  // namespace fuzz
