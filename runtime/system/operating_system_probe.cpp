// The operating-system probe over the platform's command interpreter
// service and its text file streams.
#include "runtime/system/operating_system_probe.h"

#include <string_view>

#include "platform/files/files.h"
#include "platform/files/text_files.h"
#include "platform/system/command.h"

namespace rt {
namespace {

constexpr const char* answerName = "c:\\korvel\\misc\\osver";
constexpr const char* temporaryName = "c:\\korvel\\misc\\tempver";
constexpr const char* versionCommand = "ver > c:\\korvel\\misc\\tempver";
constexpr int32_t lineLimit = 79;  // a line buffer of 80 with its terminator

bool contains(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}

int16_t systemNamedBy(std::string_view line) {
  if (contains(line, "Windows 95")) return 2;
  if (contains(line, "MS DOS")) return 1;
  return 0;
}

// Keeps the deciding line in the answer file; a file that cannot be created
// is left out without a word.
void keepAnswer(std::string_view line) {
  platform::files::TextStream* answer =
      platform::files::openText(answerName, platform::files::TextMode::write);
  if (answer == nullptr) return;
  platform::files::writeTextLine(*answer, line);
  platform::files::closeText(answer);
}

}  // namespace

int16_t probeOperatingSystem() {
  // 1. An earlier answer never survives; a missing one is no failure.
  platform::files::remove(answerName);
  // 2. The interpreter's answer into the temporary file; its outcome does
  //    not matter, only what the file holds.
  platform::command::run(versionCommand);
  // 3.
  platform::files::TextStream* temporary =
      platform::files::openText(temporaryName, platform::files::TextMode::read);
  if (temporary == nullptr) return 0;
  // 4. Line by line until one is not empty.
  char buffer[lineLimit + 1];
  for (;;) {
    const int32_t length = platform::files::readTextLine(*temporary, buffer, lineLimit);
    if (length < 0) break;
    if (length == 0) continue;
    const std::string_view line(buffer, static_cast<std::size_t>(length));
    platform::files::closeText(temporary);
    keepAnswer(line);
    platform::files::remove(temporaryName);
    return systemNamedBy(line);
  }
  // 5. The file ended (or a read failed) first: the temporary file stays.
  platform::files::closeText(temporary);
  return 0;
}

}  // namespace rt
