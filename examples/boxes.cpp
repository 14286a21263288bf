// Graphics mode: fifteen boxes in the colours of the 16-colour palette, a
// line of text, a key, and the picture written as a PNG file. Without a
// display the drawing is made off-screen just the same.
//
//   boxes [PICTURE.png]    (default boxes.png)
#include <tovrin/tovrin.h>

int main(int argc, char** argv) {
  const rt::RtString picture(argc > 1 ? argv[1] : "boxes.png");
  namespace graphics = platform::graphics;

  rt::startPlatform();
  rt::startProgram();
  rt::enterGraphics();
  rt::printText("Fifteen boxes. Press a key.");
  graphics::setColour(15);
  for (int i = 0; i < 15; ++i) {
    const int left = 24 + (i % 5) * 124;
    const int top = 48 + (i / 5) * 136;
    graphics::setFillStyle(1, i + 1);
    graphics::bar3d(left, top, left + 96, top + 96, 12, true);
  }
  rt::waitForAnyKey();
  const bool written = graphics::writePng(rt::cStr(picture));
  rt::leaveGraphics();
  rt::printText(rt::concat(rt::RtString(written ? "Written: " : "Cannot write "), picture));
  rt::quitWithCode(written ? 0 : 1);
}
