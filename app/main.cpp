// The Tovrin: the program's entry.
#include <cstdint>

#include "platform/platform.h"
#include "platform/process.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  platform::start();
  rt::RtString commandWords[10];
  for (int i = 0; i < argc && i < 10; ++i) rt::assignText(commandWords[i], argv[i]);
  platform::process::exit(0);
}
