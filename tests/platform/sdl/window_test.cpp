// The graphics window on the real SDL library, through its dummy video
// driver with events pushed into SDL's own queue: the frame buffer on the
// window's surface, the window's keys and mouse reaching the keyboard and
// the mouse driver, and closing. The case runs in a fresh process of its own
// (a death test that re-runs this program), so SDL starts with the
// environment the case gives it; the child states the first check that
// failed on stderr.
#include "platform/sdl/window.h"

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
#include "platform/testing/testing.h"
#include "runtime/control/graphics_mode.h"
#include "support/child_checks.h"
#include "support/fixture.h"

namespace {

using tovrin_test::allChecksHeld;
using tovrin_test::allChecksHeldLine;
using tovrin_test::check;

class WindowTest : public tovrin_test::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

template <typename F>
F sdlFunction(const char* name) {
  return reinterpret_cast<F>(platform::testing::sdlFunction(name));
}

void pushEvent(SDL_Event e) { sdlFunction<decltype(&SDL_PushEvent)>("SDL_PushEvent")(&e); }

void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  pushEvent(e);
}

void pushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  pushEvent(e);
}

// The checks of the window, in the child.
[[noreturn]] void windowChecks() {
  platform::graphics::setWindow(platform::sdl::window());
  platform::keyboard::Backend* keysBefore = platform::keyboard::backend();
  rt::enterGraphics();
  check(platform::graphics::windowShowing(), "graphics opened no window");
  auto* windowFromId = sdlFunction<decltype(&SDL_GetWindowFromID)>("SDL_GetWindowFromID");
  Uint32 id = 1;
  SDL_Window* w = nullptr;
  for (; id < 16 && w == nullptr; ++id) w = windowFromId(id);
  check(w != nullptr, "SDL knows no window");
  --id;
  int width = 0, height = 0;
  sdlFunction<decltype(&SDL_GetWindowSize)>("SDL_GetWindowSize")(w, &width, &height);
  check(width == 640 && height == 480,
        "the window is " + std::to_string(width) + "x" + std::to_string(height) + ", not 640x480");

  // The frame buffer reaches the window's surface at the next refresh.
  platform::graphics::setFillStyle(1, 12);
  platform::graphics::bar3d(100, 100, 199, 149, 0, false);
  platform::display::refresh();
  SDL_Surface* surface = sdlFunction<decltype(&SDL_GetWindowSurface)>("SDL_GetWindowSurface")(w);
  Uint8 r = 0, g = 0, b = 0;
  auto* getRgb = sdlFunction<decltype(&SDL_GetRGB)>("SDL_GetRGB");
  auto at = [&](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    getRgb(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
  check(at(150, 120) == 0xFF5555 && at(10, 10) == 0x000000,
        "the surface does not show the frame buffer");

  // Keys as the terminal gives them: text, extended keys, Ctrl and Alt.
  pushText("a");
  pushKey(SDLK_F1);
  pushKey(SDLK_x, KMOD_LALT);
  pushKey(SDLK_LEFT, KMOD_LCTRL);
  pushKey(SDLK_RETURN);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushKey(SDLK_TAB, KMOD_LSHIFT);
  pushKey(SDLK_KP_8);  // Num Lock off: Up
  pushKey(SDLK_F12, KMOD_LCTRL);
  pushText("\u00e9!");  // é is 130 in code page 437
  pushKey(SDLK_c, KMOD_LCTRL);
  const std::vector<int> want = {'a', 0, 59, 0, 45, 0, 115, 13,  0,
                                 28,  0, 15, 0, 72, 0, 138, 130, '!'};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const int code = platform::waits::readKey();
    check(code == want[i], "code " + std::to_string(i) + " of the keys is " + std::to_string(code) +
                               ", not " + std::to_string(want[i]));
  }
  check(platform::waits::readKey() == 3, "a read does not hand Ctrl-C over as 3");

  // The mouse is there while the window is open, in pixels; its cursor is
  // the system's pointer, hidden until the program shows it.
  auto* showCursor = sdlFunction<decltype(&SDL_ShowCursor)>("SDL_ShowCursor");
  platform::mouse::Registers regs{};
  platform::mouse::request(regs);
  check(regs.ax == -1, "the driver's reset does not answer installed");
  check(showCursor(SDL_QUERY) == SDL_DISABLE, "the pointer shows before the program shows it");
  regs = {1, 0, 0, 0};
  platform::mouse::request(regs);
  check(showCursor(SDL_QUERY) == SDL_ENABLE, "showing the cursor does not show the pointer");
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 333;
  motion.motion.y = 421;
  motion.motion.state = SDL_BUTTON_LMASK;
  pushEvent(motion);
  regs = {3, 0, 0, 0};
  platform::mouse::request(regs);
  check(regs.cx == 333 && regs.dx == 421 && regs.bx == 1,
        "the driver does not read the window's mouse");

  // Closing graphics closes the window and gives the keys back.
  rt::leaveGraphics();
  check(!platform::graphics::windowShowing() && windowFromId(id) == nullptr,
        "closing graphics left the window");
  check(platform::keyboard::backend() == keysBefore, "closing graphics did not give the keys back");
  allChecksHeld();
}

TEST_F(WindowTest, GraphicsShowsAWindowWhoseKeysAndMouseReachTheServices) {
  setEnvironment("SDL_VIDEODRIVER", "dummy");
  EXPECT_EXIT(windowChecks(), ::testing::ExitedWithCode(0), allChecksHeldLine);
}

}  // namespace
