// The program without the SDL library: tones are silent and graphics stays
// off-screen, nothing fails and nothing is printed. The case runs in a fresh
// process of its own, so the loader meets the environment the case gives
// it; the child states the check that failed on stderr, where a passing
// child writes nothing at all.
#include "platform/sdl/library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/graphics/graphics.h"
#include "platform/screen/display.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/window.h"
#include "platform/sound/speaker.h"
#include "platform/testing/testing.h"
#include "runtime/control/graphics_mode.h"
#include "support/child_checks.h"
#include "support/fixture.h"

namespace {

using tovrin_test::check;

class LibraryTest : public tovrin_test::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LibraryTest, WithoutTheLibraryEverythingWorksSilentlyOffScreen) {
  setEnvironment("TOVRIN_SDL_LIBRARY", "/nonexistent/libSDL2.so");
  setEnvironment("SDL_VIDEODRIVER", "offscreen");
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::graphics::setWindow(platform::sdl::window());
        platform::speaker::toneOn(440);
        platform::speaker::bell();
        platform::speaker::toneOff();
        rt::enterGraphics();
        platform::graphics::bar3d(0, 0, 9, 9, 0, false);
        platform::display::refresh();
        check(!platform::testing::sdlLoaded(), "the library was loaded");
        check(platform::graphics::isOpen(), "graphics did not open");
        check(!platform::graphics::windowShowing(), "a window shows");
        check(platform::graphics::pixel(5, 0) == 15, "the bar was not drawn off-screen");
        rt::leaveGraphics();
        std::fflush(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
