// Counts the lines of a file, read byte by byte through the runtime's file
// channel: every line end is a line, and so is a last line without one.
//
//   count_lines FILE
//
// The name may use backslashes and a drive letter, as the channel maps
// them. A file that cannot be read ends the program with the channel's
// "Cannot open" message and status 255.
#include <tovrin/tovrin.h>

#include <cstdint>

int main(int argc, char** argv) {
  rt::startPlatform();
  rt::startProgram();
  if (argc != 2) {
    rt::printText("Usage: count_lines FILE");
    rt::quitWithCode(2);
  }
  const rt::RtString name(argv[1]);
  rt::openChannel(rt::concat(rt::RtString("read "), name));
  int32_t lines = 0;
  int16_t byte = 0;
  int16_t last = 10;
  int16_t ended = 0;
  for (rt::readByte(byte, ended); ended == 0; rt::readByte(byte, ended)) {
    if (byte == 10) ++lines;
    last = byte;
  }
  if (last != 10) ++lines;
  rt::closeChannel();
  rt::printText(rt::concat(
      rt::concatText(rt::longToText(lines), lines == 1 ? " line in " : " lines in "), name));
  rt::quitProgram();
}
