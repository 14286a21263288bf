// A small program on the real platform for the end-to-end tests of the
// terminal backends: it draws a known screen, then answers keys.
//
//   screen_probe [draw [column row]]   the glyph pattern (patternByte), the
//                                      cursor placed at column, row
//   screen_probe keys                  writes the code of every key it reads
//   screen_probe lines N               writes N numbered lines
//
// Keys after drawing: q exit 0, e exit 3, w wait at the key-waiting test
// (a Ctrl-C there is the system's break), p show the pointer cell at 3,2,
// P hide it, f o d v z floating overflow, divide by zero, invalid, integer
// division; s a segmentation fault; a abort; b busy for ever without a
// wait, after "busy" on stderr (straight, not through the platform). In
// keys mode, q ends.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/keyboard.h"
#include "platform/input/waits.h"
#include "platform/platform.h"
#include "platform/screen/display.h"
#include "platform/screen/screen.h"
#include "platform/system/process.h"

namespace screen = platform::screen;
namespace keyboard = platform::keyboard;
namespace waits = platform::waits;

namespace {

// The byte drawn at a cell: every CP437 glyph in turn, the five bytes the
// console treats as controls shown as '+'.
uint8_t patternByte(int column, int row) {
  const int b = ((row - 1) * 80 + column - 1 + 1) % 256;
  return (b == 7 || b == 8 || b == 9 || b == 10 || b == 13) ? '+' : static_cast<uint8_t>(b);
}

void drawPattern() {
  // Row 25 stops at column 79: a byte in its column 80 would scroll.
  for (int r = 1; r <= 25; ++r) {
    screen::setCursor(1, r);
    for (int c = 1; c <= (r == 25 ? 79 : 80); ++c) screen::put(patternByte(c, r));
  }
}

volatile int* volatile faultAddress = reinterpret_cast<volatile int*>(16);
volatile double sink = 0;
volatile int intSink = 0;

void arithmetic(char which) {
  volatile double big = 1e308, zero = 0.0, one = 1.0;
  volatile int izero = 0;
  switch (which) {
    case 'f': sink = big * big; break;
    case 'd': sink = one / zero; break;
    case 'v': sink = zero / zero; break;
    case 'z': {
      // The processor's own division, so the trap is real in every build
      // (in C++ the division by zero would be undefined).
      int quotient = 7;
      int high = 0;
      const int divisor = izero;
      asm volatile("idivl %2" : "+a"(quotient), "+d"(high) : "r"(divisor));
      intSink = quotient;
      break;
    }
  }
}

[[noreturn]] void keysMode() {
  screen::write("ready");
  screen::endLine();
  for (;;) {
    const uint8_t k = waits::readKey();
    if (k == 'q') platform::process::exit(0);
    screen::write((std::to_string(k) + " ").c_str());
    screen::flush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::start();
  const std::string mode = argc > 1 ? argv[1] : "draw";
  if (mode == "keys") keysMode();
  if (mode == "lines") {
    const int n = argc > 2 ? std::atoi(argv[2]) : 30;
    for (int i = 1; i <= n; ++i) {
      screen::write(("line " + std::to_string(i)).c_str());
      screen::endLine();
    }
  } else {
    drawPattern();
    if (argc > 3) screen::setCursor(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  screen::flush();
  for (;;) {
    const uint8_t k = waits::readKey();
    switch (k) {
      case 'q': platform::process::exit(0);
      case 'e': platform::process::exit(3);
      case 'w':
        while (!waits::keyWaiting()) waits::waitForInput(-1);
        waits::readKey();
        break;
      case 'p':
        platform::display::setPointerCell(3, 2);
        platform::display::refresh();
        break;
      case 'P':
        platform::display::setPointerCell(0, 0);
        platform::display::refresh();
        break;
      case 'f':
      case 'd':
      case 'v':
      case 'z': arithmetic(static_cast<char>(k)); break;
      case 's': *faultAddress = 1; break;  // a real fault, not a sent signal
      case 'a': std::abort();
      case 'b':
        if (::write(STDERR_FILENO, "busy\n", 5) < 0) std::abort();
        for (;;) sink = sink + 1;
      default: break;
    }
  }
}
