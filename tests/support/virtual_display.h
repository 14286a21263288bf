// An X server of the test's own (Xvfb) on the first free display number,
// ended with the test, and the public tools a test drives it with: xdotool
// (Debian's package) to find windows, type keys and move the pointer, and
// ImageMagick's import to take a picture of a window.
//
//   VirtualDisplay x(1280, 1024);
//   ASSERT_TRUE(x.started());
//   std::string id = x.waitForWindow("The Tovrin");
//   x.tool({"xdotool", "type", "--delay", "20", "tea"});
//   PngImage picture;
//   ASSERT_TRUE(x.capture(id, picture));
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/png_image.h"

namespace tovrin_test {

class VirtualDisplay {
 public:
  VirtualDisplay(int width = 800, int height = 600);
  ~VirtualDisplay();  // the server is ended if it still runs
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool started() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"; empty when it did not start
  std::string environment() const { return "DISPLAY=" + name_; }  // for a child's environment

  // Runs a tool on this display and gives what it printed on stdout (its
  // last line end removed); ok is false when it did not exit with 0.
  std::string tool(const std::vector<std::string>& args, bool* ok = nullptr) const;

  // The id of the first window whose name is exactly name, once it is there
  // (empty after timeoutMs); it is given the keyboard's focus.
  std::string waitForWindow(const std::string& name, int timeoutMs = 10000) const;
  // The window's size as the server has it (0, 0 when it is not there).
  bool windowSize(const std::string& id, int& width, int& height) const;  // out: width, height

  // A picture of the window as it is on the screen, through import.
  bool capture(const std::string& id, PngImage& image) const;  // out: image

  // Ends the server now (SIGKILL: it goes away without a word to its clients).
  void kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace tovrin_test
