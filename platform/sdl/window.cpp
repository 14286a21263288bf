// The graphics window with its keyboard and mouse. The frame buffer is
// copied to the window's surface through the palette when its generation
// moved. While the window is open, waits for input block in poll() on the
// terminal, the resize signal and the X server's connection; without a
// connection to watch (an offscreen or dummy video driver, Wayland) they
// look at the window every 10 ms.
#include "platform/sdl/window.h"

#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/input/key_codes.h"
#include "platform/input/key_decoder.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/numeric/fpu.h"
#include "platform/sdl/library.h"
#include "platform/sdl/window_keys.h"
#include "platform/system/clock.h"
#include "platform/system/terminal.h"

namespace platform::sdl {
namespace {

constexpr int idleLookMs = 10;  // windows without a connection to poll
// A lone Esc on the terminal is settled by a look after the keyboard's Esc
// delay: looks go on that long after terminal input, and a margin more.
constexpr int escSettleMs = static_cast<int>(keyboard::KeyDecoder::escDelayMs) + 15;

struct WindowState {
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  int connectionFd = -1;
  int64_t terminalInputMs = INT64_MIN / 2;  // when the terminal last had bytes
  keyboard::Backend* innerKeyboard = nullptr;
  mouse::Backend* innerMouse = nullptr;
  int buttons = 0;
};
WindowState state;

int driverButtons(Uint32 sdlState) {
  return ((sdlState & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdlState & SDL_BUTTON_RMASK) ? 2 : 0) |
         ((sdlState & SDL_BUTTON_MMASK) ? 4 : 0);
}

int buttonBit(Uint8 button) {
  return button == SDL_BUTTON_LEFT     ? 1
         : button == SDL_BUTTON_RIGHT  ? 2
         : button == SDL_BUTTON_MIDDLE ? 4
                                       : 0;
}

// Moves every event the window has into the keyboard and the mouse driver.
// True when any was a key or the mouse.
bool drainWindow() {
  if (state.window == nullptr) return false;
  graphics::present();
  fpu::TrapHold hold;
  bool any = false;
  SDL_Event e;
  while (api().PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_KEYDOWN:
        keyDown(e.key.keysym);
        any = true;
        break;
      case SDL_TEXTINPUT:
        textInput(e.text.text, api().GetModState());
        any = true;
        break;
      case SDL_MOUSEMOTION:
        state.buttons = driverButtons(e.motion.state);
        mouse::report(e.motion.x, e.motion.y, state.buttons);
        any = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.type == SDL_MOUSEBUTTONDOWN)
          state.buttons |= buttonBit(e.button.button);
        else
          state.buttons &= ~buttonBit(e.button.button);
        mouse::report(e.button.x, e.button.y, state.buttons);
        any = true;
        break;
      case SDL_QUIT:
        keyboard::push(keyboard::key::ctrlC);
        any = true;
        break;  // the window closed: a break
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          graphics::invalidateWindow();
          graphics::present();
        }
        break;
      default: break;
    }
  }
  return any;
}

// One wait on the terminal, the resize signal and the X server's connection
// (each that is there), at most timeoutMs (-1: no limit).
void waitForAny(int timeoutMs) {
  pollfd fds[3];
  int n = 0;
  const int terminalFd = terminal::inputFd();
  if (terminalFd >= 0) fds[n++] = {terminalFd, POLLIN, 0};
  if (terminal::resizeFd() >= 0) fds[n++] = {terminal::resizeFd(), POLLIN, 0};
  if (state.connectionFd >= 0) fds[n++] = {state.connectionFd, POLLIN, 0};
  int waitMs = timeoutMs;
  auto cap = [&](int ms) { waitMs = waitMs < 0 ? ms : std::min(waitMs, ms); };
  if (state.connectionFd < 0) cap(idleLookMs);
  // A lone Esc is settled by a look after its delay: look again for a while
  // after terminal input.
  if (clock::nowMs() - state.terminalInputMs < escSettleMs) cap(idleLookMs);
  const int ready = poll(fds, static_cast<nfds_t>(n), waitMs);
  if (ready > 0 && terminalFd >= 0 && fds[0].revents != 0) state.terminalInputMs = clock::nowMs();
}

// The keyboard while the window is open: keys of the window and of the
// keyboard in use before (the terminal, a byte stream, a script).
class WindowKeyboard final : public keyboard::Backend {
 public:
  void pump(int timeoutMs) override {
    keyboard::Backend* inner = state.innerKeyboard;
    const bool terminal = terminal::inputFd() >= 0;
    const int64_t startMs = clock::nowMs();
    for (;;) {
      const bool windowInput = drainWindow();
      if (inner != nullptr) inner->pump(0);
      if (windowInput || !keyboard::queueEmpty() || timeoutMs == 0) return;
      if (!terminal) {  // a stream or a script: it waits (or types) itself
        if (inner != nullptr) inner->pump(timeoutMs);
        drainWindow();
        return;
      }
      const int64_t leftMs = timeoutMs < 0 ? -1 : startMs + timeoutMs - clock::nowMs();
      if (timeoutMs > 0 && leftMs <= 0) return;
      waitForAny(static_cast<int>(std::min<int64_t>(leftMs, 1 << 30)));
    }
  }
  void idle() override {
    drainWindow();
    if (state.innerKeyboard != nullptr) state.innerKeyboard->idle();
  }
  // The terminal's keys still count while the window is open.
  int watchFd() const override { return terminal::inputFd(); }
};
WindowKeyboard windowKeyboard;

// The driver's cursor in the window is the system's pointer, shown or
// hidden as the driver's show level says.
class WindowMouse final : public mouse::Backend {
 public:
  bool installed() override { return true; }
  void update() override { drainWindow(); }
  void showPointer(int column, int) override {
    fpu::TrapHold hold;
    api().ShowCursor(column != 0 ? SDL_ENABLE : SDL_DISABLE);
  }
};
WindowMouse windowMouse;

bool displayThere() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The X server's connection, to wait on; -1 for other video drivers.
int connectionFd(SDL_Window* window) {
  SDL_SysWMinfo info{};
  api().GetVersion(&info.version);
  if (api().GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return -1;
  return ConnectionNumber(info.info.x11.display);
}

class SdlWindow final : public graphics::Window {
 public:
  bool open() override {
    if (state.window != nullptr) return true;
    if (!displayThere() || !load()) return false;
    fpu::TrapHold hold;
    QuietStderr quiet;
    if (!state.videoStarted && api().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    state.videoStarted = true;
    state.window = api().CreateWindow("The Tovrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      graphics::width, graphics::height, 0);
    if (state.window == nullptr) return false;
    state.connectionFd = connectionFd(state.window);
    state.buttons = 0;
    state.innerKeyboard = keyboard::backend();
    state.innerMouse = mouse::backend();
    keyboard::setBackend(&windowKeyboard);
    mouse::setBackend(&windowMouse);
    api().ShowCursor(mouse::cursorShown() ? SDL_ENABLE : SDL_DISABLE);
    return true;
  }

  void show() override {
    fpu::TrapHold hold;
    SDL_Surface* surface = api().GetWindowSurface(state.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    if (api().LockSurface(surface) != 0) return;
    Uint32 colours[16];
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = graphics::paletteRgb(static_cast<uint8_t>(i));
      colours[i] = api().MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    }
    const int w = std::min(surface->w, graphics::width);
    const int h = std::min(surface->h, graphics::height);
    for (int y = 0; y < h; ++y) {
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < w; ++x) row[x] = colours[graphics::pixel(x, y) & 15];
    }
    api().UnlockSurface(surface);
    api().UpdateWindowSurface(state.window);
  }

  void close() override {
    if (state.window == nullptr) return;
    if (keyboard::backend() == &windowKeyboard) keyboard::setBackend(state.innerKeyboard);
    if (mouse::backend() == &windowMouse) mouse::setBackend(state.innerMouse);
    fpu::TrapHold hold;
    api().DestroyWindow(state.window);
    state.window = nullptr;
    state.connectionFd = -1;
    // SDL's video stays initialised for the next window: its drivers keep
    // what they loaded, and opening again is quicker.
  }
};
SdlWindow sdlWindow;

}  // namespace

graphics::Window* window() { return &sdlWindow; }

}  // namespace platform::sdl
