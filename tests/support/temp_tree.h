// A temporary directory for tests that use real files: made fresh, made the
// current directory while the test runs, removed with everything in it at
// the end. Small helpers read and write whole files in it.
#pragma once

#include <string>
#include <string_view>

namespace tovrin_test {

class TempTree {
 public:
  TempTree();   // creates the directory and changes into it
  ~TempTree();  // changes back and removes the directory
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& path() const { return path_; }
  std::string at(std::string_view relative) const;  // path() + "/" + relative

 private:
  std::string path_;
  std::string previous_;
};

// Whole-file helpers; names relative to the current directory or absolute.
void writeFile(const std::string& name, std::string_view bytes);
std::string readFile(const std::string& name);  // empty when missing
bool fileExists(const std::string& name);
int fileMode(const std::string& name);  // permission bits, -1 when missing

}  // namespace tovrin_test
