// Start-up and the four endings, over the mouse layer, graphics mode and the
// console services. The waits here never spin: between looks at the mouse
// buttons or the keyboard the program blocks until input may have arrived.
#include "runtime/control/ending.h"

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/waits.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/system/process.h"
#include "runtime/control/graphics_mode.h"
#include "runtime/control/helpers.h"
#include "runtime/control/mouse.h"
#include "runtime/testing.h"

namespace rt {
namespace {

struct EndingState {
  int16_t mouseInUse = 0;
};
EndingState state;

constexpr int16_t promptToneHz = 1000;
constexpr int16_t promptToneMs = 250;

// The prompt's box in graphics mode: a black bar with a white outline that
// holds the sixteen characters written from column 33 of row 25.
constexpr int boxLeft = 248, boxTop = 382, boxRight = 390, boxBottom = 400;
constexpr int solidFill = 1;

// Keys typed while the buttons are held go through the key-waiting test and
// are dropped at once, as the flush after the wait would drop them: a
// Ctrl-C among them ends the program as the system's break, and the end of
// the keyboard input ends it in the blocking wait, so a release that never
// comes (the button let go outside the window, a report cut off) cannot
// hold the ending up. The keyboard is emptied before each wait, so the wait
// blocks until new input comes rather than waking for keys already there.
void waitForMouseRelease() {
  int16_t x = 0, y = 0, buttons = 0;
  mouseRead(x, y, buttons);
  while (buttons != 0) {
    flushKeyboard();
    platform::waits::waitForMouse();
    mouseRead(x, y, buttons);
  }
}

}  // namespace

int16_t mouseInUse() { return state.mouseInUse; }

void startPlatform() { platform::start(); }

void startPlatform(std::string_view display, std::string_view screenshot) {
  platform::start(platform::chosenOptions(display, screenshot));
}

bool isDisplayName(std::string_view name) {
  platform::DisplayChoice unused = platform::DisplayChoice::standard;
  return platform::displayChoiceNamed(name, unused);
}

void startProgram() {
  state.mouseInUse = mouseDetect();
  flushKeyboard();
}

void flushKeyboard() {
  while (platform::waits::keyWaiting()) platform::waits::readKey();
}

void releaseDevices(int16_t code) {
  toneOff();
  if (code >= 0 && state.mouseInUse != 0) {
    mouseEnsureHidden();
    waitForMouseRelease();
  }
  flushKeyboard();
}

int16_t pressAnyKey() {
  platform::screen::write("Press any key...");
  toneOn(promptToneHz);
  pause(promptToneMs);
  toneOff();
  while (!platform::waits::keyWaiting()) platform::waits::waitForInput(-1);
  return platform::waits::readKey();
}

void endWithPrompt(int16_t code) {
  releaseDevices(code);
  if (isGraphicsActive() != 0) {
    platform::graphics::setColour(15);
    platform::graphics::setFillStyle(solidFill, 0);
    platform::graphics::bar3d(boxLeft, boxTop, boxRight, boxBottom, 0, false);
    setCursorPosition(33, 25);
    pressAnyKey();
    closeGraphics();
    platform::screen::clear();
  } else {
    platform::screen::endLine();
    pressAnyKey();
  }
  platform::process::exit(code);
}

void endProgram() { endWithPrompt(0); }

void quitWithCode(int16_t code) {
  releaseDevices(code);
  if (isGraphicsActive() != 0) closeGraphics();
  platform::process::exit(code);
}

void quitProgram() { quitWithCode(0); }

void mouseError() {
  platform::screen::write("Mouse error");
  platform::screen::endLine();
  endProgram();
}

}  // namespace rt

namespace rt::testing {

void resetEnding() { state = EndingState{}; }

}  // namespace rt::testing
