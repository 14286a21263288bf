// The window with its keyboard, mouse and waits. The frame buffer is
// copied to the window's surface through the palette when its generation
// moved; the text view draws itself through a Canvas. While the window is
// open, waits for input block in poll() on the terminal, the resize signal
// and the X server's connection, woken early for the text view's next look
// (the cursor's blink); without a connection to watch (an offscreen or
// dummy video driver, Wayland) they look at the window every 10 ms.
//
// When the X server goes away, Xlib calls its I/O error handler, whose
// default ends the process on the spot. The window sets its own: from then
// on SDL is never called again, and the program ends as a hang-up does,
// with everything put back (platform/system/process.h).
#include "platform/sdl/window.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/input/key_decoder.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/numeric/fpu.h"
#include "platform/screen/display.h"
#include "platform/screen/text_render.h"
#include "platform/sdl/library.h"
#include "platform/sdl/window_keys.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/system/standard_output.h"
#include "platform/system/terminal.h"

namespace platform::sdl {
namespace {

constexpr const char* title = "The Tovrin";
constexpr int idleLookMs = 10;  // windows without a connection to poll
// A lone Esc on the terminal is settled by a look after the keyboard's Esc
// delay: looks go on that long after terminal input, and a margin more.
constexpr int escSettleMs = static_cast<int>(keyboard::KeyDecoder::escDelayMs) + 15;
constexpr int desktopPercent = 90;  // the text window's first size fits in this much of the desktop

struct WindowState {
  bool videoStarted = false;
  bool lost = false;  // the X server went away: SDL is never called again
  SDL_Window* window = nullptr;
  TextView* text = nullptr;  // the window display's view; null: the window is graphics mode's alone
  bool frameShown = false;   // graphics mode has the window
  bool fullScreen = false;
  bool shown = false;  // the surface has been shown at the window's size
  int connectionFd = -1;
  unsigned long xWindow = 0;                // the window's X id, for the errors about it
  int64_t terminalInputMs = INT64_MIN / 2;  // when the terminal last had bytes
  keyboard::Backend* innerKeyboard = nullptr;
  mouse::Backend* innerMouse = nullptr;
  int buttons = 0;
};
constinit WindowState state;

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

Placement placementNow(int contentWidth, int contentHeight) {
  int w = 0, h = 0;
  if (state.window != nullptr) api().GetWindowSize(state.window, &w, &h);
  return place(contentWidth, contentHeight, w, h);
}

// The pointer at window pixel x, y goes to the driver: in graphics mode in
// frame-buffer pixels, in text mode as the corner of its cell (8x8 units).
void reportPointer(int x, int y) {
  if (state.frameShown) {
    const Placement at = placementNow(graphics::width, graphics::height);
    mouse::report(std::clamp((x - at.left) / at.scale, 0, graphics::width - 1),
                  std::clamp((y - at.top) / at.scale, 0, graphics::height - 1), state.buttons);
    return;
  }
  namespace tr = text_render;
  const Placement at = placementNow(tr::width, tr::height);
  const int column = std::clamp((x - at.left) / at.scale, 0, tr::width - 1) / tr::cellWidth;
  const int row = std::clamp((y - at.top) / at.scale, 0, tr::height - 1) / tr::cellHeight;
  mouse::report(column * 8, row * 8, state.buttons);
}

void repaintAll() {
  state.shown = false;
  if (state.frameShown) {
    graphics::invalidateWindow();
    graphics::present();
  } else if (state.text != nullptr) {
    state.text->repaint();
  }
}

// The window was uncovered: the surface still holds what it showed.
void showAgain() {
  if (!state.shown) return repaintAll();
  api().UpdateWindowSurface(state.window);
}

// Alt+Enter (the left Alt, as for every Alt key) in the window display:
// full screen and back, never a key.
bool fullScreenToggled(const SDL_Keysym& key) {
  if (state.text == nullptr || (key.mod & KMOD_LALT) == 0) return false;
  if (key.sym != SDLK_RETURN && key.sym != SDLK_KP_ENTER) return false;
  state.fullScreen = !state.fullScreen;
  api().SetWindowFullscreen(state.window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return true;
}

void typed() {
  if (state.text != nullptr && !state.frameShown) state.text->keyTyped();
}

void lookIfDue() {
  if (state.text == nullptr || state.frameShown) return;
  const int64_t at = state.text->nextLookMs();
  if (at >= 0 && clock::nowMs() >= at) state.text->look();
}

// Moves every event the window has into the keyboard and the mouse driver.
// True when any was a key or the mouse.
bool drainWindow() {
  if (state.window == nullptr) return false;
  graphics::present();
  fpu::TrapHold hold;
  bool any = false;
  SDL_Event e;
  while (state.window != nullptr && api().PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_KEYDOWN:
        if (fullScreenToggled(e.key.keysym)) break;
        keyDown(e.key.keysym);
        typed();
        any = true;
        break;
      case SDL_TEXTINPUT:
        textInput(e.text.text, api().GetModState());
        typed();
        any = true;
        break;
      case SDL_MOUSEMOTION:
        state.buttons = driverButtons(e.motion.state);
        reportPointer(e.motion.x, e.motion.y);
        any = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.type == SDL_MOUSEBUTTONDOWN)
          state.buttons |= buttonBit(e.button.button);
        else
          state.buttons &= ~buttonBit(e.button.button);
        reportPointer(e.button.x, e.button.y);
        any = true;
        break;
      case SDL_QUIT:
        keyboard::push(keyboard::key::ctrlC);
        any = true;
        break;  // the window closed: a break
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) showAgain();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) repaintAll();
        break;
      default: break;
    }
  }
  lookIfDue();
  return any;
}

// One wait on the terminal, the resize signal and the X server's connection
// (each that is there), at most timeoutMs (-1: no limit) and no longer than
// the text view's next look.
void waitForAny(int timeoutMs) {
  pollfd fds[3];
  int n = 0;
  const int terminalFd = terminal::inputFd();
  if (terminalFd >= 0) fds[n++] = {terminalFd, POLLIN, 0};
  if (terminal::resizeFd() >= 0) fds[n++] = {terminal::resizeFd(), POLLIN, 0};
  if (state.connectionFd >= 0) fds[n++] = {state.connectionFd, POLLIN, 0};
  int waitMs = timeoutMs;
  auto cap = [&](int64_t ms) {
    waitMs = static_cast<int>(waitMs < 0 ? ms : std::min<int64_t>(waitMs, ms));
  };
  if (state.connectionFd < 0) cap(idleLookMs);
  // A lone Esc is settled by a look after its delay: look again for a while
  // after terminal input.
  if (clock::nowMs() - state.terminalInputMs < escSettleMs) cap(idleLookMs);
  if (state.text != nullptr && !state.frameShown && state.text->nextLookMs() >= 0) {
    cap(std::max<int64_t>(0, state.text->nextLookMs() - clock::nowMs()));
  }
  standard_output::release();
  const int ready = poll(fds, static_cast<nfds_t>(n), waitMs);
  if (ready > 0 && terminalFd >= 0 && fds[0].revents != 0) state.terminalInputMs = clock::nowMs();
}

// The keyboard while the window is open: keys of the window and of the
// keyboard in use before (the terminal, a byte stream, a script), if any.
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
      if (!terminal && inner != nullptr) {  // a stream or a script: it waits (or types) itself
        inner->pump(timeoutMs);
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
  // A wait for something else (a command) wakes for the terminal's keys, or
  // else for the window's events.
  int watchFd() const override {
    return terminal::inputFd() >= 0 ? terminal::inputFd() : state.connectionFd;
  }
};
constinit WindowKeyboard windowKeyboard;

// The driver's cursor: in graphics mode the system's pointer, shown or
// hidden as the driver's show level says; in text mode an inverted cell,
// as on a terminal, with the system's pointer always there.
class WindowMouse final : public mouse::Backend {
 public:
  bool installed() override { return true; }
  void update() override { drainWindow(); }
  void showPointer(int column, int row) override {
    if (!state.frameShown) {
      display::setPointerCell(column, row);
      return;
    }
    fpu::TrapHold hold;
    api().ShowCursor(column != 0 ? SDL_ENABLE : SDL_DISABLE);
  }
};
constinit WindowMouse windowMouse;

// Why no window can be opened, in words; empty when one can.
std::string displayProblem() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return {};
  }
  return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
}

// The X server's connection, to wait on, and the window's X id; -1 and 0
// for other video drivers.
int connectionFd(SDL_Window* window, unsigned long& xWindow) {  // out: xWindow
  SDL_SysWMinfo info{};
  api().GetVersion(&info.version);
  xWindow = 0;
  if (api().GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return -1;
  xWindow = info.info.x11.window;
  return ConnectionNumber(info.info.x11.display);
}

[[noreturn]] void windowLost() {
  state.lost = true;
  state.window = nullptr;
  state.connectionFd = -1;
  process::displayLost();
}

int onConnectionLost(Display*) { windowLost(); }

// An error about the window itself means it is gone (another client
// destroyed it): the display is lost as when the server goes. Any other
// error is let pass, where Xlib's default would end the process.
int onRequestError(Display*, XErrorEvent* error) {
  const bool aboutTheWindow = error->resourceid == state.xWindow && state.xWindow != 0;
  if (aboutTheWindow && (error->error_code == BadWindow || error->error_code == BadDrawable))
    windowLost();
  return 0;
}

// Xlib's handlers of a lost connection and of failed requests, in the Xlib
// that SDL loaded.
void watchConnection() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler")))
    set(onConnectionLost);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(onRequestError);
  dlclose(xlib);  // SDL keeps it loaded
}

// Creates the window (resizable, centred), width x height, or the largest
// whole multiple of that which fits the desktop, and takes over the
// keyboard and the mouse; keys is the keyboard that still counts.
bool create(int width, int height, bool fitDesktop, keyboard::Backend* keys,
            std::string& reason) {  // out: reason
  reason = displayProblem();
  if (!reason.empty()) return false;
  if (!load()) {
    reason = loadProblem();
    return false;
  }
  fpu::TrapHold hold;
  QuietStderr quiet;
  // The window's surface is SDL's own memory shown with the X server's
  // shared-memory images, rather than a texture of a GL renderer, whose
  // software rasteriser (on servers without a GPU, such as Xvfb) starts a
  // thread per core and costs at every frame.
  api().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!state.videoStarted && api().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("SDL's video does not start: ") + api().GetError();
    return false;
  }
  state.videoStarted = true;
  SDL_Rect desktop{};
  if (fitDesktop && api().GetDisplayUsableBounds(0, &desktop) == 0) {
    const int scale =
        place(width, height, desktop.w * desktopPercent / 100, desktop.h * desktopPercent / 100)
            .scale;
    width *= scale;
    height *= scale;
  }
  state.window = api().CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_RESIZABLE);
  if (state.window == nullptr) {
    reason = std::string("SDL makes no window: ") + api().GetError();
    return false;
  }
  state.connectionFd = connectionFd(state.window, state.xWindow);
  if (state.connectionFd >= 0) watchConnection();
  state.buttons = 0;
  state.fullScreen = false;
  state.shown = false;
  state.innerKeyboard = keys;
  state.innerMouse = mouse::backend();
  keyboard::setBackend(&windowKeyboard);
  mouse::setBackend(&windowMouse);
  return true;
}

void destroy() {
  if (keyboard::backend() == &windowKeyboard) keyboard::setBackend(state.innerKeyboard);
  if (mouse::backend() == &windowMouse) mouse::setBackend(state.innerMouse);
  if (state.window != nullptr && !state.lost) {
    fpu::TrapHold hold;
    api().DestroyWindow(state.window);
  }
  state.window = nullptr;
  state.connectionFd = -1;
  state.xWindow = 0;
  state.text = nullptr;
  state.frameShown = false;
  // SDL's video stays initialised for the next window: its drivers keep
  // what they loaded, and opening again is quicker.
}

// Graphics mode takes the window display's window, or gives it back: the
// window takes the size of the new content at the scale it had, unless it
// is full screen.
void switchContent(bool frame) {
  const int textWidth = text_render::width, textHeight = text_render::height;
  const Placement was =
      frame ? placementNow(textWidth, textHeight) : placementNow(graphics::width, graphics::height);
  state.frameShown = frame;
  fpu::TrapHold hold;
  if (!state.fullScreen) {
    api().SetWindowSize(state.window, (frame ? graphics::width : textWidth) * was.scale,
                        (frame ? graphics::height : textHeight) * was.scale);
  }
  api().ShowCursor(!frame || mouse::cursorShown() ? SDL_ENABLE : SDL_DISABLE);
  repaintAll();
}

void paintFrame() {
  Canvas canvas;
  if (!canvas.begin(graphics::width, graphics::height)) return;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = canvas.colour(graphics::paletteRgb(static_cast<uint8_t>(i)));
  canvas.clear();
  const Placement& at = canvas.placement();
  std::vector<uint32_t> line(static_cast<std::size_t>(graphics::width * at.scale));
  for (int y = 0; y < graphics::height; ++y) {
    auto out = line.begin();
    for (int x = 0; x < graphics::width; ++x)
      out = std::fill_n(out, at.scale, colours[graphics::pixel(x, y) & 15]);
    for (int copy = 0; copy < at.scale; ++copy) {
      canvas.put(line.data(), static_cast<int>(line.size()), 1, at.left,
                 at.top + y * at.scale + copy);
    }
  }
  canvas.end();
}

class SdlWindow final : public graphics::Window {
 public:
  bool open() override {
    if (state.window != nullptr) {
      if (state.text != nullptr && !state.frameShown) switchContent(true);
      return true;
    }
    std::string reason;
    if (!create(graphics::width, graphics::height, false, keyboard::backend(), reason))
      return false;
    state.frameShown = true;
    fpu::TrapHold hold;
    api().ShowCursor(mouse::cursorShown() ? SDL_ENABLE : SDL_DISABLE);
    return true;
  }

  void show() override {
    if (state.window != nullptr && state.frameShown) paintFrame();
  }

  void close() override {
    if (state.window == nullptr || !state.frameShown) return;
    if (state.text != nullptr) {
      switchContent(false);
    } else {
      destroy();
    }
  }
};
constinit SdlWindow sdlWindow;

}  // namespace

Placement place(int contentWidth, int contentHeight, int windowWidth, int windowHeight) {
  Placement at;
  at.scale = std::max(1, std::min(windowWidth / contentWidth, windowHeight / contentHeight));
  at.left = (windowWidth - contentWidth * at.scale) / 2;
  at.top = (windowHeight - contentHeight * at.scale) / 2;
  return at;
}

graphics::Window* window() { return &sdlWindow; }

bool openTextWindow(TextView* view, int width, int height, std::string& reason) {
  if (state.window != nullptr) {
    reason = "the window is open already";
    return false;
  }
  if (!create(width, height, true, keyboard::backend(), reason)) return false;
  // The display's first refresh draws the whole screen; the window's first
  // exposure shows it again.
  state.text = view;
  state.frameShown = false;
  return true;
}

void closeTextWindow() {
  if (state.text != nullptr) destroy();
}

bool showingText() { return state.window != nullptr && state.text != nullptr && !state.frameShown; }

bool Canvas::begin(int contentWidth, int contentHeight) {
  if (state.window == nullptr) return false;
  fpu::TrapHold hold;
  SDL_Surface* surface = api().GetWindowSurface(state.window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || api().LockSurface(surface) != 0)
    return false;
  surface_ = surface;
  at_ = place(contentWidth, contentHeight, surface->w, surface->h);
  changedLeft_ = changedTop_ = INT32_MAX;
  changedRight_ = changedBottom_ = INT32_MIN;
  return true;
}

uint32_t Canvas::colour(uint32_t rgb) const {
  const auto* surface = static_cast<SDL_Surface*>(surface_);
  return api().MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

void Canvas::put(const uint32_t* block, int blockWidth, int blockHeight, int x, int y) {
  auto* surface = static_cast<SDL_Surface*>(surface_);
  const int left = std::max(x, 0), right = std::min(x + blockWidth, surface->w);
  const int top = std::max(y, 0), bottom = std::min(y + blockHeight, surface->h);
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row) {
    auto* out =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
    const uint32_t* in = block + static_cast<std::ptrdiff_t>(row - y) * blockWidth + (left - x);
    std::copy(in, in + (right - left), out + left);
  }
  changedLeft_ = std::min(changedLeft_, left);
  changedTop_ = std::min(changedTop_, top);
  changedRight_ = std::max(changedRight_, right);
  changedBottom_ = std::max(changedBottom_, bottom);
}

void Canvas::clear() {
  auto* surface = static_cast<SDL_Surface*>(surface_);
  const uint32_t black = colour(0);
  for (int row = 0; row < surface->h; ++row) {
    auto* out =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
    std::fill_n(out, surface->w, black);
  }
  changedLeft_ = changedTop_ = 0;
  changedRight_ = surface->w;
  changedBottom_ = surface->h;
}

void Canvas::end() {
  auto* surface = static_cast<SDL_Surface*>(surface_);
  if (surface == nullptr) return;
  surface_ = nullptr;
  fpu::TrapHold hold;
  api().UnlockSurface(surface);
  if (changedLeft_ >= changedRight_) return;
  const SDL_Rect changed{changedLeft_, changedTop_, changedRight_ - changedLeft_,
                         changedBottom_ - changedTop_};
  if (changed.w == surface->w && changed.h == surface->h) {
    api().UpdateWindowSurface(state.window);
    state.shown = true;
  } else {
    api().UpdateWindowSurfaceRects(state.window, &changed, 1);
  }
}

}  // namespace platform::sdl
