// The DOS name mapping on Linux paths. Relies on the environment for the
// drive directories and on the directory listings for the case-blind match.
#include "platform/files/dos_names.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/text/cp437.h"

namespace platform::files {
namespace {

// These three compare ASCII ranges directly, so the locale plays no part, and bytes 128-255 are
// neither letters nor changed by lower and upper.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An unset variable and one set to nothing both come back empty, so callers need only the one
// test.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string homeDirectory() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return ".";
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as found and
// its name is kept as written.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of directory that matches part without regard to case, or empty.
std::string caseBlindEntry(const std::string& directory, const std::string& part) {
  // An empty directory is the start of a relative path, and opendir fails on an empty name, so "."
  // stands in for it.
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return {};
  std::string best;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    // readdir gives entries in no fixed order. Keeping the smallest name makes the choice
    // repeatable: of ReadMe and README it is README, as 'E' sorts before 'e'.
    if (sameIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
  }
  ::closedir(listing);
  return best;
}

// Splits a path into its parts, keeping a leading "/" as the first part.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  if (!path.empty() && path[0] == '/') {
    parts.emplace_back("/");
    at = 1;
  }
  // The <= lets a trailing slash give a last empty part: "a/b/" splits into "a", "b" and "", and
  // joining them again restores the slash.
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    parts.push_back(path.substr(at, end - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts;
}

std::string join(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory == "/") return "/" + part;
  return directory + "/" + part;
}

}  // namespace

std::string driveDirectory(char letter) {
  const std::string variable = std::string("TOVRIN_DRIVE_") + upper(letter);
  std::string directory = environment(variable.c_str());
  if (!directory.empty()) return directory;
  std::string data = environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored like an unset one, so the drive directory does not move
  // with the current directory.
  if (data.empty() || data[0] != '/') data = homeDirectory() + "/.local/share";
  return data + "/tovrin/" + lower(letter);
}

std::string mappedPath(std::string_view dosName) {
  std::string path;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':') {
    path = driveDirectory(rest[0]);
    rest.remove_prefix(2);
    while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.remove_prefix(1);
    if (path.empty() || path.back() != '/') path += '/';
  }
  for (const char c : rest) {
    // char may be signed, which would make bytes from 128 up negative and fail the test below.
    const auto byte = static_cast<uint8_t>(c);
    if (c == '\\') {
      path += '/';
    } else if (byte >= 128) {
      cp437::appendUtf8(path, byte);
    } else {
      path += c;
    }
  }
  return path;
}

// With Docs/README.TXT on disk, "docs\readme.txt" fails the exact test, then docs resolves to
// Docs, and readme.txt is looked up inside Docs, not docs. Each lookup thus builds on the parts
// already resolved.
std::string mapName(std::string_view dosName) {
  const std::string path = mappedPath(dosName);
  if (path.empty() || exists(path)) return path;
  std::string resolved;
  bool lookingUp = true;
  for (const std::string& part : splitPath(path)) {
    if (part == "/") {
      resolved = "/";
      continue;
    }
    const std::string written = join(resolved, part);
    if (lookingUp && !part.empty() && part != "." && part != ".." && !exists(written)) {
      const std::string match = caseBlindEntry(resolved, part);
      if (!match.empty()) {
        resolved = join(resolved, match);
        continue;
      }
      lookingUp = false;  // nothing below a missing part can be found
    }
    resolved = written;
  }
  return resolved;
}

}  // namespace platform::files
