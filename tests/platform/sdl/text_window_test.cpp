// The window display on the real SDL library through its dummy video
// driver, events pushed into SDL's own queue and the window's surface read
// back: the cells against the console font (decoded by the test), the
// underline cursor and its blink on the virtual clock, whole-number scales
// after a resize, the mouse in cells, Alt+Enter kept from the program,
// closing the window, and graphics mode in the same window and back. The
// case runs in a fresh process of its own (a death test), so SDL starts
// with the environment the case gives it; the child states the first check
// that failed on stderr.
#include "platform/sdl/text_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/waits.h"
#include "platform/screen/display.h"
#include "platform/screen/screen.h"
#include "platform/sdl/window.h"
#include "platform/system/clock.h"
#include "platform/testing/testing.h"
#include "runtime/control/graphics_mode.h"
#include "support/child_checks.h"
#include "support/fixture.h"
#include "support/vga_cells.h"

namespace {

using tovrin_test::allChecksHeld;
using tovrin_test::allChecksHeldLine;
using tovrin_test::check;

class TextWindowTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setEnvironment("SDL_VIDEODRIVER", "dummy");
  }
};

template <typename F>
F sdlFunction(const char* name) {
  return reinterpret_cast<F>(platform::testing::sdlFunction(name));
}

void pushEvent(SDL_Event e) { sdlFunction<decltype(&SDL_PushEvent)>("SDL_PushEvent")(&e); }

SDL_Window* theWindow() {
  auto* fromId = sdlFunction<decltype(&SDL_GetWindowFromID)>("SDL_GetWindowFromID");
  for (Uint32 id = 1; id < 16; ++id) {
    if (SDL_Window* w = fromId(id)) return w;
  }
  return nullptr;
}

// The window's surface as a picture.
tovrin_test::PngImage surfacePicture() {
  tovrin_test::PngImage picture;
  SDL_Surface* s =
      sdlFunction<decltype(&SDL_GetWindowSurface)>("SDL_GetWindowSurface")(theWindow());
  if (s == nullptr) return picture;
  auto* getRgb = sdlFunction<decltype(&SDL_GetRGB)>("SDL_GetRGB");
  picture.width = s->w;
  picture.height = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      getRgb(row[x], s->format, &r, &g, &b);
      picture.pixels.push_back(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
    }
  }
  return picture;
}

// The surface equals the model drawn with the font at the placement that
// fits it, the cursor drawn where the model has it when lit.
void checkSurface(const tovrin_test::VgaFont& font, bool cursorLit, const std::string& when) {
  const tovrin_test::PngImage picture = surfacePicture();
  tovrin_test::Placement at = tovrin_test::centred(picture.width, picture.height);
  if (cursorLit) {
    at.cursorColumn = platform::screen::cursorColumn();
    at.cursorRow = platform::screen::cursorRow();
  }
  const std::vector<std::string> differing =
      tovrin_test::differingCells(picture, font, tovrin_test::modelBytes(), at);
  check(differing.empty(), when + ": " + std::to_string(differing.size()) +
                               " cells differ, the first " +
                               (differing.empty() ? "" : differing[0]));
}

void look() { platform::waits::keyWaiting(); }

[[noreturn]] void textWindowChecks() {
  tovrin_test::VgaFont font;
  check(font.load(tovrin_test::VgaFont::systemPath()), "the test cannot read the font");
  std::string reason;
  platform::display::Backend* shown = platform::sdl::startWindowDisplay(reason);
  check(shown != nullptr, "no window display: " + reason);
  platform::display::setBackend(shown);
  int width = 0, height = 0;
  auto* getSize = sdlFunction<decltype(&SDL_GetWindowSize)>("SDL_GetWindowSize");
  getSize(theWindow(), &width, &height);
  check(width == 720 && height == 400,
        "the window is " + std::to_string(width) + "x" + std::to_string(height));

  // Every byte, the line-drawing ones beside each other so the ninth
  // column shows, then the cursor after a prompt.
  tovrin_test::writeEveryByte(2);
  platform::screen::setCursor(1, 10);
  platform::screen::write("\xDA\xC4\xC4\xBF Sir? ");
  platform::display::refresh();
  checkSurface(font, true, "after the first refresh");

  // The blink: off after 267 ms, on again after as many more, and held on
  // by a key typed meanwhile.
  platform::clock::advanceTo(platform::sdl::cursorBlinkMs);
  look();
  checkSurface(font, false, "after one blink");
  platform::clock::advanceTo(2 * platform::sdl::cursorBlinkMs);
  look();
  checkSurface(font, true, "after two blinks");
  platform::clock::advanceTo(3 * platform::sdl::cursorBlinkMs);
  look();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "k");
  pushEvent(text);
  look();
  check(platform::waits::readKey() == 'k', "the typed key does not arrive");
  checkSurface(font, true, "right after a key");
  platform::clock::advanceTo(3 * platform::sdl::cursorBlinkMs + 200);
  look();
  checkSurface(font, true, "200 ms after a key");

  // A resize keeps a whole multiple: 1500x900 shows the screen at scale 2,
  // centred; the pointer's pixel goes to the driver as its cell.
  auto* setSize = sdlFunction<decltype(&SDL_SetWindowSize)>("SDL_SetWindowSize");
  setSize(theWindow(), 1500, 900);
  look();
  checkSurface(font, true, "at 1500x900");
  platform::mouse::Registers regs{};
  platform::mouse::request(regs);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30 + 2 * (9 * 9 + 4);   // column 10 at scale 2 from the left margin of 30
  motion.motion.y = 50 + 2 * (16 * 4 + 8);  // row 5, below the top margin of 50
  pushEvent(motion);
  regs = {3, 0, 0, 0};
  platform::mouse::request(regs);
  check(regs.cx == 72 && regs.dx == 32, "the pointer is at " + std::to_string(regs.cx) + "," +
                                            std::to_string(regs.dx) +
                                            ", not at column 10, row 5 (72,32)");
  setSize(theWindow(), 1, 1);
  look();
  setSize(theWindow(), 720, 400);
  look();
  checkSurface(font, true, "back at 720x400 after 1x1");

  // Alt+Enter is the window's own; closing the window is Ctrl-C.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.mod = KMOD_LALT;
  pushEvent(key);
  look();
  check(platform::keyboard::queueEmpty(), "Alt+Enter reached the program");
  pushEvent(key);  // and back from full screen
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  pushEvent(quit);
  check(platform::waits::readKey() == 3, "closing the window is not Ctrl-C");

  // Graphics mode in the same window, and back to the text screen.
  SDL_Window* window = theWindow();
  platform::graphics::setWindow(platform::sdl::window());
  rt::enterGraphics();
  check(platform::graphics::windowShowing() && theWindow() == window,
        "graphics did not take the window");
  getSize(window, &width, &height);
  check(width == 640 && height == 480,
        "in graphics the window is " + std::to_string(width) + "x" + std::to_string(height));
  platform::graphics::setFillStyle(1, 12);
  platform::graphics::bar3d(100, 100, 199, 149, 0, false);
  platform::display::refresh();
  check(surfacePicture().at(150, 120) == 0xFF5555, "the window does not show the frame buffer");
  rt::leaveGraphics();
  platform::screen::write("back");
  platform::display::refresh();
  getSize(window, &width, &height);
  check(theWindow() == window && width == 720 && height == 400,
        "leaving graphics did not give the window back");
  checkSurface(font, true, "back from graphics");

  shown->stop();
  check(theWindow() == nullptr, "the window stays after the display's stop");
  allChecksHeld();
}

TEST_F(TextWindowTest, TheTextScreenIsDrawnInTheWindowAsTheTextModeDrawsIt) {
  EXPECT_EXIT(textWindowChecks(), ::testing::ExitedWithCode(0), allChecksHeldLine);
}

// Without the library, without a display or without a font there is no
// window display, and each says why in words.
TEST_F(TextWindowTest, NoWindowDisplayWithoutTheLibraryADisplayOrAFont) {
  const struct {
    const char* library;
    const char* font;
    const char* videoDriver;
    const char* reason;
  } cases[] = {
      {"/nonexistent/libSDL2.so", nullptr, "dummy",
       "/nonexistent/libSDL2.so: cannot open shared object file"},
      {nullptr, "/nonexistent/font.psf", "dummy", "no console font in /nonexistent/font.psf"},
      {nullptr, nullptr, nullptr, "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
  };
  setEnvironment("DISPLAY", nullptr);
  setEnvironment("WAYLAND_DISPLAY", nullptr);
  for (const auto& c : cases) {
    setEnvironment("TOVRIN_SDL_LIBRARY", c.library);
    setEnvironment("TOVRIN_CONSOLE_FONT", c.font);
    setEnvironment("SDL_VIDEODRIVER", c.videoDriver);
    EXPECT_EXIT(
        {
          std::string reason;
          check(platform::sdl::startWindowDisplay(reason) == nullptr, "a window display started");
          check(reason.find(c.reason) != std::string::npos, "the reason is '" + reason + "'");
          check(platform::keyboard::backend() != nullptr, "the keyboard went");
          allChecksHeld();
        },
        ::testing::ExitedWithCode(0), allChecksHeldLine)
        << c.reason;
  }
}

}  // namespace
