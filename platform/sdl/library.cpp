// The SDL2 library's loader: dlopen, the functions by dlsym, the hint that
// keeps SDL's signal handlers off, and stderr kept quiet while devices are
// looked for.
#include "platform/sdl/library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/numeric/fpu.h"
#include "platform/testing/testing.h"

namespace platform::sdl {
namespace {

constexpr const char* defaultLibrary = "libSDL2-2.0.so.0";

struct LibraryState {
  bool tried = false;
  void* library = nullptr;
  std::string problem;  // why it was not loaded
  Api api{};
};
LibraryState state;

template <typename F>
bool find(F& out, const char* name) {
  out = reinterpret_cast<F>(dlsym(state.library, name));
  return out != nullptr;
}

}  // namespace

bool load() {
  if (state.tried) return state.library != nullptr;
  state.tried = true;
  fpu::TrapHold hold;  // the libraries' constructors
  const char* name = std::getenv("TOVRIN_SDL_LIBRARY");
  state.library =
      dlopen(name != nullptr && *name != '\0' ? name : defaultLibrary, RTLD_NOW | RTLD_LOCAL);
  if (state.library == nullptr) {
    const char* why = dlerror();
    state.problem = why != nullptr ? why : "the SDL library cannot be loaded";
    return false;
  }
  Api& a = state.api;
  const bool all =
      find(a.SetHint, "SDL_SetHint") && find(a.InitSubSystem, "SDL_InitSubSystem") &&
      find(a.QuitSubSystem, "SDL_QuitSubSystem") &&
      find(a.OpenAudioDevice, "SDL_OpenAudioDevice") &&
      find(a.PauseAudioDevice, "SDL_PauseAudioDevice") &&
      find(a.CloseAudioDevice, "SDL_CloseAudioDevice") &&
      find(a.LockAudioDevice, "SDL_LockAudioDevice") &&
      find(a.UnlockAudioDevice, "SDL_UnlockAudioDevice") &&
      find(a.CreateWindow, "SDL_CreateWindow") && find(a.DestroyWindow, "SDL_DestroyWindow") &&
      find(a.GetWindowSurface, "SDL_GetWindowSurface") &&
      find(a.UpdateWindowSurface, "SDL_UpdateWindowSurface") &&
      find(a.LockSurface, "SDL_LockSurface") && find(a.UnlockSurface, "SDL_UnlockSurface") &&
      find(a.MapRGB, "SDL_MapRGB") && find(a.PollEvent, "SDL_PollEvent") &&
      find(a.GetWindowWMInfo, "SDL_GetWindowWMInfo") && find(a.GetModState, "SDL_GetModState") &&
      find(a.GetVersion, "SDL_GetVersion") && find(a.ShowCursor, "SDL_ShowCursor") &&
      find(a.GetError, "SDL_GetError") && find(a.GetWindowSize, "SDL_GetWindowSize") &&
      find(a.SetWindowSize, "SDL_SetWindowSize") &&
      find(a.SetWindowFullscreen, "SDL_SetWindowFullscreen") &&
      find(a.UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects") &&
      find(a.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
  if (!all) {
    state.problem = "the SDL library lacks a function the program uses";
    dlclose(state.library);
    state.library = nullptr;
    return false;
  }
  a.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return true;
}

const Api& api() { return state.api; }

const std::string& loadProblem() { return state.problem; }

QuietStderr::QuietStderr() {
  saved_ = dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace platform::sdl

namespace platform::testing {

bool sdlLoaded() { return sdl::load(); }

void* sdlFunction(const char* name) {
  return sdl::load() ? dlsym(sdl::state.library, name) : nullptr;
}

}  // namespace platform::testing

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
