// readLine and readLineLimited over any file contents, against a plain
// byte-at-a-time reading of the same bytes: the same lines, the same end
// values, and always an end. The first input byte picks how much the
// platform reads ahead, so lines split across system reads are covered.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/files.h"
#include "platform/testing/testing.h"
#include "runtime/files/file_channel.h"
#include "runtime/strings/rt_string.h"
#include "runtime/testing.h"
#include "support/fuzz_support.h"

namespace {

// The reading of the lines, one pass per byte, as plainly as it can be said.
struct Reference {
  const std::string& bytes;
  std::size_t at = 0;
  bool pending = false;

  int limited(std::string& line, int count) {
    line.clear();
    int ended = 0;
    for (int pass = 1; pass <= count; ++pass) {
      if (at == bytes.size()) return 1;
      uint8_t byte = static_cast<uint8_t>(bytes[at++]);
      if (byte == 13 && at < bytes.size()) byte = static_cast<uint8_t>(bytes[at++]);
      if (byte == 10) return 0;
      if (byte != 0 && line.size() < 256) line += static_cast<char>(byte);
    }
    return ended;
  }

  int readLine(std::string& line) {
    if (pending) {
      pending = false;
      line.clear();
      return 1;
    }
    int ended = limited(line, 256);
    if (ended != 0 && !line.empty()) {
      pending = true;
      ended = -1;
    }
    return ended;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int32_t aheads[] = {1, 2, 3, 7, 64, 65536};
  rt::testing::reset();
  platform::testing::setReadAhead(aheads[data[0] % 6]);
  const bool someLimited = (data[0] & 0x80) != 0;
  const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = fuzz::scratchDirectory() + "/in.bin";
  fuzz::writeFile(path, contents);

  rt::openFile(rt::RtString(path.c_str()), 1);
  if (rt::channelHandle() <= 0) std::abort();
  Reference reference{contents};
  rt::RtString line("start");
  std::string expected;
  // Every call takes at least one byte or reports the end: size + 2 calls
  // always reach it.
  for (std::size_t call = 0; call < contents.size() + 2; ++call) {
    int16_t ended = 5;
    int want;
    if (someLimited && call % 3 == 1) {
      const int count = 1 + static_cast<int>(call % 300);
      rt::readLineLimited(line, static_cast<int16_t>(count), ended);
      want = reference.limited(expected, count);
    } else {
      rt::readLine(line, ended);
      want = reference.readLine(expected);
    }
    if (ended != want || expected != rt::cStr(line)) std::abort();
    if (ended == 1) break;
    if (call == contents.size() + 1) std::abort();  // never reached the end
  }
  rt::closeChannel();
  return 0;
}
