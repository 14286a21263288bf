// The DOS name mapping over a real directory tree made from the input, for
// any name. The mapped path must be the name with its drive letter replaced
// by the drive's directory, backslashes as slashes and bytes 128-255 as the
// UTF-8 of their CP437 characters. The path to use must name the same parts
// without regard to case, and inside the tree it must be what a lookup in a
// model of the tree gives: a part that exists is kept, a missing one takes
// the first entry of its directory (in byte order) that differs only in
// case, and once a part has no match the rest stays as written.
//
// Drives C: and D: stand for the tree (D: with a trailing slash); every
// other letter for its default directory under $XDG_DATA_HOME, which does
// not exist, so those names come back as mapped.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/text/cp437.h"
#include "support/fuzz_support.h"

namespace {

using fuzz::sameIgnoringCase;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = path.find('/', at);
    parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) return parts;
    at = slash + 1;
  }
}

std::vector<std::string> nonEmpty(const std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  for (const std::string& p : parts) {
    if (!p.empty()) kept.push_back(p);
  }
  return kept;
}

// The tree as it was made: node 0 is the scratch directory, node 1 the tree
// in it; -1 is a path that does not exist, -2 one outside the scratch
// directory.
struct Node {
  int parent;
  bool directory;
  std::map<std::string, int> children;
};
constexpr int missing = -1;
constexpr int outside = -2;

class Tree {
 public:
  Tree() : nodes_{{outside, true, {{"tree", 1}}}, {0, true, {}}} {}

  int root() const { return 1; }
  int directories() const { return static_cast<int>(directories_.size()) + 1; }
  int directory(int n) const {
    return n == 0 ? root() : directories_[static_cast<std::size_t>(n - 1)];
  }
  bool isDirectory(int node) const {
    return node >= 0 && nodes_[static_cast<std::size_t>(node)].directory;
  }

  // Adds an entry, made on disk at path; false when the name cannot be one.
  bool add(int parent, const std::string& name, bool directory, const std::string& path) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      return false;
    if (nodes_[static_cast<std::size_t>(parent)].children.count(name) != 0) return false;
    if (directory) {
      if (::mkdir(path.c_str(), 0777) != 0) return false;
    } else {
      fuzz::writeFile(path, "");
    }
    const int node = static_cast<int>(nodes_.size());
    nodes_.push_back({parent, directory, {}});
    nodes_[static_cast<std::size_t>(parent)].children[name] = node;
    if (directory) directories_.push_back(node);
    return true;
  }

  // Where one written part leads from node, as the file system walks.
  int step(int node, const std::string& part) const {
    if (node == outside || node == missing) return node;
    if (!isDirectory(node)) return missing;
    if (part.empty() || part == ".") return node;
    if (part == "..") return nodes_[static_cast<std::size_t>(node)].parent;
    const auto& children = nodes_[static_cast<std::size_t>(node)].children;
    const auto found = children.find(part);
    return found == children.end() ? missing : found->second;
  }

  // The first entry of node's directory that matches part without regard
  // to case, or empty.
  std::string caseBlind(int node, const std::string& part) const {
    if (!isDirectory(node)) return {};
    for (const auto& [name, child] : nodes_[static_cast<std::size_t>(node)].children) {
      if (sameIgnoringCase(name, part)) return name;  // the map is in byte order
    }
    return {};
  }

 private:
  std::vector<Node> nodes_;
  std::vector<int> directories_;
};

// The path to use for parts written from node on, or nothing when the walk
// leaves the scratch directory while it still looks parts up.
std::optional<std::string> resolve(const Tree& tree, int node,
                                   const std::vector<std::string>& parts) {
  int exact = node;
  for (const std::string& part : parts) exact = tree.step(exact, part);
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : "/") + parts[i];
  if (exact == outside) return std::nullopt;
  if (exact != missing) return joined;  // it exists as written

  std::string resolved;
  bool lookingUp = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (node == outside && lookingUp) return std::nullopt;
    if (lookingUp && !part.empty() && part != "." && part != ".." && tree.step(node, part) < 0) {
      const std::string match = tree.caseBlind(node, part);
      if (match.empty()) {
        lookingUp = false;
      } else {
        part = match;
      }
    }
    node = tree.step(node, part);
    resolved += (i == 0 ? "" : "/") + part;
  }
  return resolved;
}

// The drives of this target: C: and D: the tree, the others their default.
std::string driveOf(char letter, const std::string& tree) {
  const char l = lower(letter);
  if (l == 'c') return tree + "/";
  if (l == 'd') return tree + "/";
  return fuzz::scratchDirectory() + "/xdg/tovrin/" + l + "/";
}

std::string expectedMapping(const std::string& name, const std::string& tree) {
  std::string path;
  std::size_t at = 0;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (name.size() >= 2 && letter(name[0]) && name[1] == ':') {
    path = driveOf(name[0], tree);
    at = 2;
    while (at < name.size() && (name[at] == '\\' || name[at] == '/')) ++at;
  }
  for (; at < name.size(); ++at) {
    const auto byte = static_cast<uint8_t>(name[at]);
    if (byte == '\\') {
      path += '/';
    } else if (byte >= 128) {
      path += utf8(platform::cp437::toUnicode(byte));
    } else {
      path += static_cast<char>(byte);
    }
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& scratch = fuzz::scratchDirectory();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    ::unsetenv((std::string("TOVRIN_DRIVE_") + letter).c_str());
  ::setenv("TOVRIN_DRIVE_C", (scratch + "/tree").c_str(), 1);
  ::setenv("TOVRIN_DRIVE_D", (scratch + "/tree/").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (scratch + "/xdg").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::emptyScratchDirectory();
  const std::string treePath = fuzz::scratchDirectory() + "/tree";
  fuzz::check(::mkdir(treePath.c_str(), 0777) == 0);

  // The tree: a few entries, each a file or a directory under the tree or
  // under a directory made before it.
  Tree tree;
  std::map<int, std::string> paths = {{tree.root(), treePath}};
  const int entries = in.byte() % 12;
  for (int i = 0; i < entries; ++i) {
    const uint8_t kind = in.byte();
    const int parent = tree.directory(kind / 2 % tree.directories());
    const std::string name = in.text().substr(0, 16);
    const std::string path = paths[parent] + "/" + name;
    const int before = tree.directories();
    if (tree.add(parent, name, (kind & 1) != 0, path) && tree.directories() != before) {
      paths[tree.directory(tree.directories() - 1)] = path;
    }
  }
  const std::string name = in.text();

  fuzz::InScratchDirectory inScratch;
  fuzz::check(::chdir("tree") == 0);
  const std::string mapped = platform::files::mappedPath(name);
  fuzz::check(mapped == expectedMapping(name, treePath));
  const std::string used = platform::files::mapName(name);

  // Always: the same parts, letter case aside.
  const std::vector<std::string> asMapped = nonEmpty(split(mapped)), asUsed = nonEmpty(split(used));
  fuzz::check(asMapped.size() == asUsed.size());
  for (std::size_t i = 0; i < asMapped.size(); ++i)
    fuzz::check(sameIgnoringCase(asMapped[i], asUsed[i]));

  // Inside the tree: what the model's lookup gives.
  std::optional<std::string> expected;
  if (!mapped.empty() && mapped[0] != '/') {
    expected = resolve(tree, tree.root(), split(mapped));
  } else if (mapped.rfind(treePath + "/", 0) == 0) {
    const auto rest = resolve(tree, tree.root(), split(mapped.substr(treePath.size() + 1)));
    if (rest) expected = treePath + "/" + *rest;
  } else if (mapped.rfind(fuzz::scratchDirectory() + "/xdg/", 0) == 0) {
    expected = mapped;  // nothing of it exists
  }
  if (expected) fuzz::check(used == *expected);
  return 0;
}
