// The SDL2 library, loaded at run time. SDL2 is never linked into the
// program: the library (libSDL2-2.0.so.0, or the file named by
// TOVRIN_SDL_LIBRARY) is loaded with dlopen the first time a tone sounds or
// graphics mode opens, and only the functions this folder uses are looked
// up with dlsym, so a program that never sounds a tone nor opens graphics
// never loads SDL. Only SDL's headers are used at build time, for its types
// and constants. Without the library, an audio device or a display, tones
// are silent and graphics stays off-screen; nothing fails and nothing is
// printed.
//
// SDL's own signal handlers are switched off before it starts: the
// platform's handlers stay in charge of every ending. The program runs with
// the floating-point traps on, which the libraries below SDL (Xlib, the
// sound servers' clients) do not expect: every call into SDL holds them, and
// SDL's threads start with them held.
#pragma once

#include <SDL2/SDL.h>

#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h, which brings in Xlib, is window.cpp's alone

namespace platform::sdl {

// The functions used, found by name.
struct Api {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_LockAudioDevice) LockAudioDevice;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&SDL_LockSurface) LockSurface;
  decltype(&SDL_UnlockSurface) UnlockSurface;
  decltype(&SDL_MapRGB) MapRGB;
  decltype(&SDL_PollEvent) PollEvent;
  SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info);
  decltype(&SDL_GetModState) GetModState;
  decltype(&SDL_GetVersion) GetVersion;
  decltype(&SDL_ShowCursor) ShowCursor;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetWindowSize) GetWindowSize;
  decltype(&SDL_SetWindowSize) SetWindowSize;
  decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
  decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
  decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
};

// Loads the library and finds every function, the first time; later calls
// give the first answer. False: no library, or one without every function.
bool load();

// Why load() answered false, in words (the loader's message).
const std::string& loadProblem();

// The functions; only after load() answered true.
const Api& api();

// Sound and video libraries below SDL (ALSA above all) write their
// complaints about a missing device on stderr, which is the terminal: while
// a device is looked for, stderr goes to /dev/null.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace platform::sdl
