// Channel requests of any bytes: the parsing agrees with a plain reading of
// the three keywords, and recognised requests with a harmless name are
// really opened, written and read back inside a scratch directory. Names
// with separators or a drive letter are parsed only, so nothing outside the
// scratch directory is touched and no ending is reached.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/dos_names.h"
#include "platform/files/files.h"
#include "runtime/files/file_channel.h"
#include "runtime/strings/rt_string.h"
#include "runtime/testing.h"
#include "support/fuzz_support.h"

namespace {

bool startsWithNoCase(const std::string& text, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  return text.size() >= length && ::strncasecmp(text.data(), keyword, length) == 0;
}

std::string stripLeadingSpaces(std::string name) {
  const std::size_t first = name.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first);
}

bool harmless(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

void runRequest(const uint8_t* data, std::size_t size) {
  // The request is a terminated text: it ends at the first NUL.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  const rt::RtString request(text.c_str());

  int16_t mode = 9;
  rt::RtString name("unset");
  const bool recognised = rt::parseChannelRequest(request, mode, name);

  int16_t expectedMode = 9;
  std::size_t keyword = 0;
  if (startsWithNoCase(text, "read ")) {
    expectedMode = 1, keyword = 5;
  } else if (startsWithNoCase(text, "write ")) {
    expectedMode = -1, keyword = 6;
  } else if (startsWithNoCase(text, "append ")) {
    expectedMode = 0, keyword = 7;
  }
  if (recognised != (keyword != 0)) std::abort();
  if (!recognised) {
    if (mode != 9 || std::strcmp(rt::cStr(name), "unset") != 0) std::abort();
    return;
  }
  const std::string rest = text.substr(keyword, rt::sliceLimit);
  if (mode != expectedMode || rest != rt::cStr(name)) std::abort();

  const std::string file = stripLeadingSpaces(rest);
  if (!harmless(file)) return;
  rt::testing::reset();
  fuzz::endingsAreFindings();
  if (mode == 1) {  // a read needs the file to be there
    FILE* made = std::fopen(platform::files::mapName(file).c_str(), "wb");
    if (made == nullptr) return;
    std::fputs("line\r\n", made);
    std::fclose(made);
  }
  rt::openChannel(request);
  if (rt::channelHandle() < 0) return;  // a name the system refuses
  int16_t failed = 0;
  if (mode != 1) rt::writeLine(rt::RtString("written"), failed);
  rt::closeChannel();
  rt::openFile(rt::RtString(file.c_str()), 1);
  rt::RtString line;
  int16_t ended = 0;
  rt::readLine(line, ended);
  const char* expected = mode == 1 ? "line" : "written";
  if (failed != 0 || ended != 0 || std::strcmp(rt::cStr(line), expected) != 0) std::abort();
  rt::closeChannel();
  std::remove(platform::files::mapName(file).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool guarded = (fuzz::endingsAreFindings(), true);
  (void)guarded;
  fuzz::InScratchDirectory inScratch;
  runRequest(data, size);
  return 0;
}
