// The command interpreter service with any command line, the interpreter
// being /bin/echo (COMSPEC), which writes back the command it was given.
// Against a plain reading of the redirections: every ">" or ">>" outside
// double quotes is taken out with its name (a "quoted name", or the
// characters up to a blank, "<", ">" or "|"); each one's file is created or
// emptied (">>" keeps it) under the name the case-blind lookup finds, the
// last one receives the output, and the interpreter gets the rest of the
// line, trimmed, each redirection standing as one blank. A redirection
// without a name, or whose file cannot be opened, runs nothing and answers
// -1. The files in the scratch directory are then exactly the ones
// expected, with the expected contents, and no descriptor is left open.
//
// Only lines without "/", "\" and ":" are run, so every file they name lies
// in the scratch directory; half of the lines get a redirection of their
// own in front, so that the command is seen even when the line has none.
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/system/command.h"
#include "support/fuzz_support.h"

namespace {

using fuzz::sameIgnoringCase;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

struct Redirection {
  std::string name;
  bool append;
};

// The line read plainly: the command the interpreter should get, and the
// redirections in order. The reading stops at a redirection without a name.
struct Reading {
  std::string command;
  std::vector<Redirection> redirections;
};

Reading readLine(std::string_view line) {
  Reading r;
  bool quoted = false;
  std::string command;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] != '>' || quoted) {
      command += line[i++];
      continue;
    }
    const bool append = line.substr(i, 2) == ">>";
    i += append ? 2 : 1;
    while (i < line.size() && blank(line[i])) ++i;
    std::string name;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      name = line.substr(i + 1, end - i - 1);
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      const std::size_t end = line.find_first_of(" \t<>|", i);
      name = line.substr(i, (end == std::string_view::npos ? line.size() : end) - i);
      i += name.size();
    }
    r.redirections.push_back({name, append});
    if (name.empty()) return r;
    command += ' ';
  }
  r.command = trimmed(command);
  return r;
}

// What the scratch directory should hold afterwards, by file name, and the
// status the service should give.
struct Outcome {
  std::map<std::string, std::string> files;
  int status = 0;
};

Outcome expectedOutcome(const Reading& reading) {
  Outcome o;
  std::optional<std::string> output;
  for (const Redirection& r : reading.redirections) {
    const std::string path = platform::files::mappedPath(r.name);
    if (path.empty() || path == "." || path == ".." || path.size() > 255) {
      o.status = -1;
      return o;
    }
    std::string file = path;
    if (o.files.count(path) == 0) {
      for (const auto& [existing, contents] : o.files) {
        if (sameIgnoringCase(existing, path)) {
          file = existing;  // the first in byte order: the map is sorted
          break;
        }
      }
    }
    if (!r.append) o.files[file].clear();
    o.files.try_emplace(file);
    output = file;
  }
  if (output) o.files[*output] += "/c " + reading.command + "\n";
  return o;
}

std::map<std::string, std::string> scratchFiles() {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDirectory())) {
    found[entry.path().filename().string()] = fuzz::readFile(entry.path().string());
  }
  return found;
}

int openDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("COMSPEC", "/bin/echo", 1);
  ::unsetenv("POSIXLY_CORRECT");  // echo would read backslash escapes then
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  line = line.substr(0, line.find('\0'));  // an argument ends at a NUL
  if (line.find_first_of("/\\:") != std::string::npos) return 0;
  if (data[0] & 1) line = "> seen " + line;

  fuzz::InScratchDirectory inScratch;
  fuzz::emptyScratchDirectory();
  const Outcome expected = expectedOutcome(readLine(line));
  const int descriptors = openDescriptors();
  const int status = platform::command::run(line);
  fuzz::check(status == expected.status);
  fuzz::check(scratchFiles() == expected.files);
  fuzz::check(openDescriptors() == descriptors);
  return 0;
}
