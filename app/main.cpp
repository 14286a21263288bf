// The Tovrin: the program's entry. For now it builds the command-line words,
// shows the banner and the first question, and ends.
#include <cstdint>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  rt::RtString commandWords[10];
  for (int i = 0; i < argc && i < 10; ++i) rt::assignText(commandWords[i], argv[i]);
  platform::start();
  platform::screen::write("The Tovrin version 1.0");
  platform::screen::endLine();
  platform::screen::write("What would you like, sir?");
  platform::screen::endLine();
  platform::process::exit(0);
}
