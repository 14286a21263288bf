// The SDL2 module: the library loaded at run time, the audio device of the
// speaker and the graphics window with its keyboard and mouse.
//
// Only SDL's headers are used at build time (for its types and constants);
// every function is looked up with dlsym in the library that dlopen loaded,
// so a program that never sounds a tone nor opens graphics never loads SDL.
// SDL's own signal handlers are switched off before it starts: the
// platform's handlers stay in charge of every ending. The program runs with
// the floating-point traps on, which the libraries below SDL (Xlib, the
// sound servers' clients) do not expect: every call into SDL holds them, and
// SDL's threads start with them held.
//
// Audio: the callback runs on SDL's audio thread and reads the frequency
// from an atomic, so a tone starts within the buffer after the one playing
// (256 samples at 48 kHz: 5.3 ms). The fatal-signal path stores 0 there too.
//
// Window: the frame buffer is copied to the window's surface through the
// palette when its generation moved. While the window is open, waits for
// input block in poll() on the terminal, the resize signal and the X
// server's connection; without a connection to watch (an offscreen or
// dummy video driver, Wayland) they look at the window every 10 ms.
#include "platform/sdl_module.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/fpu.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace platform::sdl {
namespace {

constexpr const char* defaultLibrary = "libSDL2-2.0.so.0";
constexpr int sampleRateHz = 48000;
constexpr int bufferSamples = 256;
constexpr int16_t amplitude = 6000;
constexpr int bellHz = 800;
constexpr int bellMs = 100;
constexpr int idleLookMs = 10;      // windows without a connection to poll
constexpr int escSettleMs = 40;     // the keyboard's Esc delay (25 ms) and a margin

// The functions used, found by name.
struct Api {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&SDL_LockSurface) LockSurface;
  decltype(&SDL_UnlockSurface) UnlockSurface;
  decltype(&SDL_MapRGB) MapRGB;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo;
  decltype(&SDL_GetModState) GetModState;
  decltype(&SDL_GetVersion) GetVersion;
  decltype(&SDL_ShowCursor) ShowCursor;
};

struct ModuleState {
  bool tried = false;
  void* library = nullptr;
  Api api{};
  // audio
  bool audioTried = false;
  SDL_AudioDeviceID device = 0;
  int rateHz = 0;
  int samples = 0;
  // window
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  int connectionFd = -1;
  int64_t terminalInputMs = INT64_MIN / 2;  // when the terminal last had bytes
  keyboard::Backend* innerKeyboard = nullptr;
  mouse::Backend* innerMouse = nullptr;
  int buttons = 0;
};
ModuleState state;

// What the audio thread reads; written by the program (and a signal handler).
struct Tone {
  std::atomic<int> frequencyHz{0};
  std::atomic<int> bellSamplesLeft{0};
  uint32_t phase = 0;  // the audio thread's own
  int playingHz = 0;
};
Tone tone;
static_assert(std::atomic<int>::is_always_lock_free);

template <typename F>
bool find(F& out, const char* name) {
  out = reinterpret_cast<F>(dlsym(state.library, name));
  return out != nullptr;
}

bool load() {
  if (state.tried) return state.library != nullptr;
  state.tried = true;
  fpu::TrapHold hold;  // the libraries' constructors
  const char* name = std::getenv("TOVRIN_SDL_LIBRARY");
  state.library = dlopen(name != nullptr && *name != '\0' ? name : defaultLibrary, RTLD_NOW | RTLD_LOCAL);
  if (state.library == nullptr) return false;
  Api& a = state.api;
  const bool all = find(a.SetHint, "SDL_SetHint") && find(a.InitSubSystem, "SDL_InitSubSystem") &&
                   find(a.QuitSubSystem, "SDL_QuitSubSystem") &&
                   find(a.OpenAudioDevice, "SDL_OpenAudioDevice") &&
                   find(a.PauseAudioDevice, "SDL_PauseAudioDevice") &&
                   find(a.CloseAudioDevice, "SDL_CloseAudioDevice") &&
                   find(a.CreateWindow, "SDL_CreateWindow") && find(a.DestroyWindow, "SDL_DestroyWindow") &&
                   find(a.GetWindowSurface, "SDL_GetWindowSurface") &&
                   find(a.UpdateWindowSurface, "SDL_UpdateWindowSurface") &&
                   find(a.LockSurface, "SDL_LockSurface") && find(a.UnlockSurface, "SDL_UnlockSurface") &&
                   find(a.MapRGB, "SDL_MapRGB") && find(a.PollEvent, "SDL_PollEvent") &&
                   find(a.GetWindowWMInfo, "SDL_GetWindowWMInfo") &&
                   find(a.GetModState, "SDL_GetModState") && find(a.GetVersion, "SDL_GetVersion") &&
                   find(a.ShowCursor, "SDL_ShowCursor");
  if (!all) {
    dlclose(state.library);
    state.library = nullptr;
    return false;
  }
  a.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return true;
}

// Sound and video libraries below SDL (ALSA above all) write their
// complaints about a missing device on stderr, which is the terminal: while
// a device is looked for, stderr goes to /dev/null.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// ---- the speaker -------------------------------------------------------------

// Fills one buffer: the square wave of the frequency asked for, or the bell,
// or silence. A tone starts high at the first sample after it was asked.
void fillAudio(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int count = bytes / static_cast<int>(sizeof(int16_t));
  int hz = tone.frequencyHz.load(std::memory_order_relaxed);
  int sounded = count;
  if (hz == 0) {
    const int bellLeft = tone.bellSamplesLeft.load(std::memory_order_relaxed);
    if (bellLeft > 0) {
      hz = bellHz;
      sounded = std::min(count, bellLeft);
      tone.bellSamplesLeft.store(bellLeft - sounded, std::memory_order_relaxed);
    }
  }
  if (hz != tone.playingHz) tone.phase = 0;
  tone.playingHz = hz;
  renderSquareWave(out, sounded, hz, state.rateHz, tone.phase);
  std::fill(out + sounded, out + count, int16_t{0});
}

void silenceFromSignal() {
  tone.frequencyHz.store(0, std::memory_order_relaxed);
  tone.bellSamplesLeft.store(0, std::memory_order_relaxed);
}

bool openAudio() {
  if (state.audioTried) return state.device != 0;
  state.audioTried = true;
  if (!load()) return false;
  fpu::TrapHold hold;  // the audio thread starts with the traps held too
  QuietStderr quiet;
  if (state.api.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = sampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = bufferSamples;
  want.callback = fillAudio;
  SDL_AudioSpec have{};
  state.rateHz = sampleRateHz;  // the callback may run before the answer is read
  state.device = state.api.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (state.device == 0) {
    state.api.QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state.rateHz = have.freq;
  state.samples = have.samples;
  process::setSignalSilencer(silenceFromSignal);
  state.api.PauseAudioDevice(state.device, 0);
  return true;
}

class AudioSpeaker final : public speaker::Backend {
 public:
  void toneOn(int frequencyHz) override {
    if (!openAudio()) return;
    tone.frequencyHz.store(std::clamp(frequencyHz, 1, state.rateHz / 2), std::memory_order_relaxed);
  }
  void toneOff() override { tone.frequencyHz.store(0, std::memory_order_relaxed); }
  bool holdsDevice() override { return state.device != 0; }
  void rest() override { closeAudio(); }
  // The bell is not heard under a sounding tone (and does not wait for it).
  void bell() override {
    if (!openAudio() || tone.frequencyHz.load(std::memory_order_relaxed) != 0) return;
    tone.bellSamplesLeft.store(state.rateHz * bellMs / 1000, std::memory_order_relaxed);
  }
};
AudioSpeaker audioSpeaker;

// ---- keys and the mouse in the window --------------------------------------------

// The editing keys by their SDL names.
struct EditingKey {
  SDL_Keycode key;
  keyboard::EditKey name;
};
constexpr EditingKey editingKeys[] = {
    {SDLK_UP, keyboard::EditKey::up},         {SDLK_DOWN, keyboard::EditKey::down},
    {SDLK_LEFT, keyboard::EditKey::left},     {SDLK_RIGHT, keyboard::EditKey::right},
    {SDLK_HOME, keyboard::EditKey::home},     {SDLK_END, keyboard::EditKey::end},
    {SDLK_PAGEUP, keyboard::EditKey::pageUp}, {SDLK_PAGEDOWN, keyboard::EditKey::pageDown},
    {SDLK_INSERT, keyboard::EditKey::insert}, {SDLK_DELETE, keyboard::EditKey::del},
};
// The keypad with Num Lock off (with it on, its digits come as text).
constexpr EditingKey keypadKeys[] = {
    {SDLK_KP_8, keyboard::EditKey::up},       {SDLK_KP_2, keyboard::EditKey::down},
    {SDLK_KP_4, keyboard::EditKey::left},     {SDLK_KP_6, keyboard::EditKey::right},
    {SDLK_KP_7, keyboard::EditKey::home},     {SDLK_KP_1, keyboard::EditKey::end},
    {SDLK_KP_9, keyboard::EditKey::pageUp},   {SDLK_KP_3, keyboard::EditKey::pageDown},
    {SDLK_KP_0, keyboard::EditKey::insert},   {SDLK_KP_PERIOD, keyboard::EditKey::del},
    {SDLK_KP_5, keyboard::EditKey::center},
};

// A key pressed in the window, as the terminal would give it (the key
// decoder's codes). Printable characters without Ctrl or Alt come as text
// input instead. Alt is the left one: the right one is AltGr on many
// layouts, and what it types comes as text.
void keyDown(const SDL_Keysym& k) {
  const int modifiers = ((k.mod & KMOD_SHIFT) ? 1 : 0) | ((k.mod & KMOD_LALT) ? 2 : 0) | ((k.mod & KMOD_CTRL) ? 4 : 0);
  const bool alt = (modifiers & 2) != 0, ctrl = (modifiers & 4) != 0;
  const SDL_Keycode key = k.sym;
  if (key >= SDLK_F1 && key <= SDLK_F12) return keyboard::pushExtended(keyboard::functionKeyCode(key - SDLK_F1 + 1, modifiers));
  for (const EditingKey& e : editingKeys) {
    if (e.key == key) return keyboard::pushExtended(keyboard::editingKeyCode(e.name, modifiers));
  }
  for (const EditingKey& e : keypadKeys) {
    if (e.key == key && (k.mod & KMOD_NUM) == 0) {
      return keyboard::pushExtended(keyboard::editingKeyCode(e.name, modifiers));
    }
  }
  uint8_t byte = 0;  // what the terminal would send for the key
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: byte = ctrl ? 10 : 13; break;
    case SDLK_BACKSPACE: byte = 8; break;
    case SDLK_TAB:
      if (modifiers & 1) return keyboard::pushExtended(15);  // Shift-Tab
      byte = 9;
      break;
    case SDLK_ESCAPE: return keyboard::push(27);
    default:
      if (!ctrl && !alt) return;  // printable: the text input brings it
      if (ctrl && key >= SDLK_a && key <= SDLK_z) return keyboard::push(static_cast<uint8_t>(key - SDLK_a + 1));
      if (key < 128) byte = static_cast<uint8_t>(key);
  }
  if (alt && !ctrl) {
    if (const uint8_t code = keyboard::altKeyCode(byte); code != 0) return keyboard::pushExtended(code);
  }
  if (byte == 8 || byte == 9 || byte == 10 || byte == 13) keyboard::push(byte);
}

// Typed text: each character that code page 437 has, as its byte.
void textInput(const char* utf8) {
  if ((state.api.GetModState() & (KMOD_CTRL | KMOD_LALT)) != 0) return;  // came as a key already
  const auto* p = reinterpret_cast<const uint8_t*>(utf8);
  while (*p != 0) {
    const uint8_t lead = *p++;
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) continue;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (more != 0) continue;
    for (int b = 32; b < 256; ++b) {
      if (cp437::toUnicode(static_cast<uint8_t>(b)) == c || (b < 127 && c == static_cast<char32_t>(b))) {
        keyboard::push(static_cast<uint8_t>(b));
        break;
      }
    }
  }
}

int driverButtons(Uint32 sdlState) {
  return ((sdlState & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdlState & SDL_BUTTON_RMASK) ? 2 : 0) |
         ((sdlState & SDL_BUTTON_MMASK) ? 4 : 0);
}

int buttonBit(Uint8 button) {
  return button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : button == SDL_BUTTON_MIDDLE ? 4 : 0;
}

// Moves every event the window has into the keyboard and the mouse driver.
// True when any was a key or the mouse.
bool drainWindow() {
  if (state.window == nullptr) return false;
  graphics::present();
  fpu::TrapHold hold;
  bool any = false;
  SDL_Event e;
  while (state.api.PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_KEYDOWN: keyDown(e.key.keysym); any = true; break;
      case SDL_TEXTINPUT: textInput(e.text.text); any = true; break;
      case SDL_MOUSEMOTION:
        state.buttons = driverButtons(e.motion.state);
        mouse::report(e.motion.x, e.motion.y, state.buttons);
        any = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.type == SDL_MOUSEBUTTONDOWN) state.buttons |= buttonBit(e.button.button);
        else state.buttons &= ~buttonBit(e.button.button);
        mouse::report(e.button.x, e.button.y, state.buttons);
        any = true;
        break;
      case SDL_QUIT: keyboard::push(3); any = true; break;  // the window closed: a break
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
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
    state.api.ShowCursor(column != 0 ? SDL_ENABLE : SDL_DISABLE);
  }
};
WindowMouse windowMouse;

// ---- the window ----------------------------------------------------------------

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
  state.api.GetVersion(&info.version);
  if (state.api.GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

class SdlWindow final : public graphics::Window {
 public:
  bool open() override {
    if (state.window != nullptr) return true;
    if (!displayThere() || !load()) return false;
    fpu::TrapHold hold;
    QuietStderr quiet;
    if (!state.videoStarted && state.api.InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    state.videoStarted = true;
    state.window = state.api.CreateWindow("The Tovrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          graphics::width, graphics::height, 0);
    if (state.window == nullptr) return false;
    state.connectionFd = connectionFd(state.window);
    state.buttons = 0;
    state.innerKeyboard = keyboard::backend();
    state.innerMouse = mouse::backend();
    keyboard::setBackend(&windowKeyboard);
    mouse::setBackend(&windowMouse);
    state.api.ShowCursor(mouse::cursorShown() ? SDL_ENABLE : SDL_DISABLE);
    return true;
  }

  void show() override {
    fpu::TrapHold hold;
    SDL_Surface* surface = state.api.GetWindowSurface(state.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    if (state.api.LockSurface(surface) != 0) return;
    Uint32 colours[16];
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = graphics::paletteRgb(static_cast<uint8_t>(i));
      colours[i] = state.api.MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    }
    const int w = std::min(surface->w, graphics::width);
    const int h = std::min(surface->h, graphics::height);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < w; ++x) row[x] = colours[graphics::pixel(x, y) & 15];
    }
    state.api.UnlockSurface(surface);
    state.api.UpdateWindowSurface(state.window);
  }

  void close() override {
    if (state.window == nullptr) return;
    if (keyboard::backend() == &windowKeyboard) keyboard::setBackend(state.innerKeyboard);
    if (mouse::backend() == &windowMouse) mouse::setBackend(state.innerMouse);
    fpu::TrapHold hold;
    state.api.DestroyWindow(state.window);
    state.window = nullptr;
    state.connectionFd = -1;
    // SDL's video stays initialised for the next window: its drivers keep
    // what they loaded, and opening again is quicker.
  }
};
SdlWindow sdlWindow;

}  // namespace

// The phase is a 32-bit fraction of a period: its top bit is the wave's half.
void renderSquareWave(int16_t* out, int samples, int frequencyHz, int rateHz, uint32_t& phase) {
  if (frequencyHz <= 0 || rateHz <= 0) {
    std::fill(out, out + samples, int16_t{0});
    return;
  }
  const auto step = static_cast<uint32_t>((static_cast<uint64_t>(frequencyHz) << 32) / rateHz);
  const uint32_t start = phase;
  for (int i = 0; i < samples; ++i) {  // each sample from its own index: the loop vectorises
    const uint32_t at = start + static_cast<uint32_t>(i) * step;
    out[i] = (at & 0x80000000u) == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  }
  phase = start + static_cast<uint32_t>(samples) * step;
}

speaker::Backend* speakerBackend() { return &audioSpeaker; }
graphics::Window* window() { return &sdlWindow; }
bool loaded() { return load(); }

int audioBufferSamples() { return state.device != 0 ? state.samples : 0; }
int audioRateHz() { return state.device != 0 ? state.rateHz : 0; }

void closeAudio() {
  if (state.device == 0) return;
  fpu::TrapHold hold;
  state.api.CloseAudioDevice(state.device);
  state.device = 0;
  state.api.QuitSubSystem(SDL_INIT_AUDIO);
  state.audioTried = false;
}

void* function(const char* name) { return load() ? dlsym(state.library, name) : nullptr; }

}  // namespace platform::sdl

// The sanitizer build: SDL and the desktop libraries it loads make
// allocations they keep to the process's end (the session bus connection,
// SDL's own tables), and so does ncurses when newterm fails on an unknown
// terminal type (the screen it prepared, new_prescr). The leak check leaves
// exactly those alone; a leak of the project's own code never has them on
// its allocation stack.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\nleak:libdbus-1.so\nleak:new_prescr\n";
}
#endif
