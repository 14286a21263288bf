// The SDL module on the real library: the speaker through SDL's disk audio
// driver (the samples land in a file), the window through the dummy
// video driver with events pushed into SDL's own queue, and the program
// without the library. Each case runs in a fresh process of its own (a
// death test that re-runs this program), so SDL starts with the
// environment the case gives it.
#include "platform/testing/testing.h"
#include "platform/input/waits.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/library.h"
#include "platform/sdl/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/display.h"
#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/system/process.h"
#include "platform/testing/script.h"
#include "platform/sound/speaker.h"
#include "runtime/control/graphics_mode.h"
#include "support/environment.h"
#include "support/fixture.h"

namespace {

using namespace std::chrono_literals;

class SdlModuleTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  // SDL's disk audio driver writes the samples to a file (named by the
  // process that runs the case); the case takes them with takeSamples.
  std::string useDiskAudio(const std::string& file = "") {
    const std::string path =
        file.empty() ? ::testing::TempDir() + "tovrin_audio_" + std::to_string(getpid()) + ".raw" : file;
    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", path);
    return path;
  }
  // The variable goes back as it was at the end of the case: later tests
  // (and the programs they start) must not meet the drivers chosen here.
  void setEnvironment(const char* name, const std::string& value) {
    saved_.push_front(std::make_unique<tovrin_test::ScopedVariable>(name, value.c_str()));
  }

 private:
  std::deque<std::unique_ptr<tovrin_test::ScopedVariable>> saved_;  // the latest first
};

// The samples the disk driver wrote; the file goes.
std::vector<int16_t> takeSamples(const std::string& path) {
  std::vector<int16_t> samples;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int16_t s = 0;
    while (std::fread(&s, sizeof s, 1, f) == 1) samples.push_back(s);
    std::fclose(f);
  }
  std::remove(path.c_str());
  return samples;
}

// Checked in the child; its exit code says which check failed.
int checkTone(const std::vector<int16_t>& s, int rateHz, int frequencyHz, int toneMs) {
  std::size_t first = 0;
  while (first < s.size() && s[first] == 0) ++first;
  std::size_t last = s.size();
  while (last > first && s[last - 1] == 0) --last;
  if (first == s.size()) return 10;                       // never sounded
  if (s.size() - last < static_cast<std::size_t>(rateHz) / 20) return 11;  // no silence after
  const double soundedMs = 1000.0 * static_cast<double>(last - first) / rateHz;
  if (soundedMs < toneMs * 0.8 || soundedMs > toneMs * 1.3) return 12;
  // Every half period but the last is the frequency's, to a sample.
  const double halfPeriod = rateHz / (2.0 * frequencyHz);
  std::size_t runStart = first;
  int runs = 0;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (s[i] == 0) return 13;  // a gap inside the tone
    if ((s[i] > 0) == (s[i - 1] > 0)) continue;
    const double run = static_cast<double>(i - runStart);
    if (run < halfPeriod - 1 || run > halfPeriod + 1) return 14;
    runStart = i;
    ++runs;
  }
  return runs > 2 * frequencyHz * toneMs / 1000 * 8 / 10 ? 0 : 15;
}

TEST_F(SdlModuleTest, ToneIsASquareWaveOnTheAudioDeviceUntilToneOff) {
  const std::string file = useDiskAudio();
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::speaker::toneOn(440);
        std::this_thread::sleep_for(200ms);
        platform::speaker::toneOff();
        std::this_thread::sleep_for(150ms);
        const int samples = platform::testing::audioBufferSamples();
        const int rate = platform::testing::audioRateHz();
        platform::testing::closeAudio();
        if (samples == 0 || samples > rate / 100) std::exit(20);  // a buffer of at most 10 ms
        std::exit(checkTone(takeSamples(file), rate, 440, 200));
      },
      ::testing::ExitedWithCode(0), "");
}

// A fatal signal and every ending go through the signal-safe silencer or
// toneOff: the samples after it are silent.
TEST_F(SdlModuleTest, AnEndingSilencesTheDevice) {
  const std::string file = useDiskAudio();
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::speaker::toneOn(1000);
        std::this_thread::sleep_for(50ms);
        platform::process::shutdown();
        std::this_thread::sleep_for(100ms);
        const int rate = platform::testing::audioRateHz();
        platform::testing::closeAudio();
        const std::vector<int16_t> s = takeSamples(file);
        std::size_t last = s.size();
        while (last > 0 && s[last - 1] == 0) --last;
        std::exit(last > 0 && s.size() - last >= static_cast<std::size_t>(rate) / 20 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A key wait lets the device go after a second of silence (on the virtual
// clock: the script's keys come at 500 and 3000 ms), and a tone opens it again.
TEST_F(SdlModuleTest, AWaitLetsTheDeviceGoAfterASecondOfSilence) {
  useDiskAudio("/dev/null");
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::script::keysAt(500, "a");
        platform::script::keysAt(3000, "b");
        platform::speaker::toneOn(440);
        platform::speaker::toneOff();
        if (platform::testing::audioBufferSamples() == 0) std::exit(1);
        if (platform::waits::readKey() != 'a') std::exit(2);
        if (platform::testing::audioBufferSamples() == 0) std::exit(3);  // half a second: still held
        if (platform::waits::readKey() != 'b') std::exit(4);
        if (platform::testing::audioBufferSamples() != 0) std::exit(5);  // let go meanwhile
        platform::speaker::toneOn(440);
        if (platform::testing::audioBufferSamples() == 0) std::exit(6);
        platform::testing::closeAudio();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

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

// Exits with the number of the first check that failed, 0 when all held.
[[noreturn]] void windowChecks() {
  platform::graphics::setWindow(platform::sdl::window());
  platform::keyboard::Backend* keysBefore = platform::keyboard::backend();
  rt::enterGraphics();
  if (!platform::graphics::windowShowing()) std::exit(1);
  auto* windowFromId = sdlFunction<decltype(&SDL_GetWindowFromID)>("SDL_GetWindowFromID");
  Uint32 id = 1;
  SDL_Window* w = nullptr;
  for (; id < 16 && w == nullptr; ++id) w = windowFromId(id);
  if (w == nullptr) std::exit(2);
  --id;
  int width = 0, height = 0;
  sdlFunction<decltype(&SDL_GetWindowSize)>("SDL_GetWindowSize")(w, &width, &height);
  if (width != 640 || height != 480) std::exit(3);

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
  if (at(150, 120) != 0xFF5555 || at(10, 10) != 0x000000) std::exit(4);

  // Keys as the terminal gives them: text, extended keys, Ctrl and Alt.
  pushText("a");
  pushKey(SDLK_F1);
  pushKey(SDLK_x, KMOD_LALT);
  pushKey(SDLK_LEFT, KMOD_LCTRL);
  pushKey(SDLK_RETURN);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushKey(SDLK_TAB, KMOD_LSHIFT);
  pushKey(SDLK_KP_8);              // Num Lock off: Up
  pushKey(SDLK_F12, KMOD_LCTRL);
  pushText("\u00e9!");            // é is 130 in code page 437
  pushKey(SDLK_c, KMOD_LCTRL);
  const std::vector<int> want = {'a', 0, 59, 0, 45, 0, 115, 13, 0, 28, 0, 15, 0, 72, 0, 138, 130, '!'};
  for (int code : want) {
    if (platform::waits::readKey() != code) std::exit(5);
  }
  if (platform::waits::readKey() != 3) std::exit(6);  // a read hands Ctrl-C over

  // The mouse is there while the window is open, in pixels; its cursor is
  // the system's pointer, hidden until the program shows it.
  auto* showCursor = sdlFunction<decltype(&SDL_ShowCursor)>("SDL_ShowCursor");
  platform::mouse::Registers regs{};
  platform::mouse::request(regs);
  if (regs.ax != -1 || showCursor(SDL_QUERY) != SDL_DISABLE) std::exit(7);
  regs = {1, 0, 0, 0};
  platform::mouse::request(regs);
  if (showCursor(SDL_QUERY) != SDL_ENABLE) std::exit(11);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 333;
  motion.motion.y = 421;
  motion.motion.state = SDL_BUTTON_LMASK;
  pushEvent(motion);
  regs = {3, 0, 0, 0};
  platform::mouse::request(regs);
  if (regs.cx != 333 || regs.dx != 421 || regs.bx != 1) std::exit(8);

  // Closing graphics closes the window and gives the keys back.
  rt::leaveGraphics();
  if (platform::graphics::windowShowing() || windowFromId(id) != nullptr) std::exit(9);
  if (platform::keyboard::backend() != keysBefore) std::exit(10);
  std::exit(0);
}

TEST_F(SdlModuleTest, GraphicsShowsAWindowWhoseKeysAndMouseReachTheServices) {
  setEnvironment("SDL_VIDEODRIVER", "dummy");
  EXPECT_EXIT(windowChecks(), ::testing::ExitedWithCode(0), "");
}

// Without the library: silent tones, graphics off-screen, nothing printed.
TEST_F(SdlModuleTest, WithoutTheLibraryEverythingWorksSilentlyOffScreen) {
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
        const bool ok = !platform::testing::sdlLoaded() && platform::graphics::isOpen() &&
                        !platform::graphics::windowShowing() && platform::graphics::pixel(5, 0) == 15;
        rt::leaveGraphics();
        std::fflush(nullptr);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
