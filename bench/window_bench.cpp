// The window display under an X server of the bench's own (Xvfb), each
// figure against a minimal SDL2 program measured the same way in the same
// run (bench/peers/sdl_window_peer.c: a window, one frame, a rectangle
// drawn again at every key):
//
//   FirstFrame   from the start of the program until its window first shows
//                something other than black (The Tovrin's banner; the
//                peer's rectangle)
//   KeyToEcho    a key sent with the XTEST extension until the server has
//                the frame that shows its echo (the window's next damage,
//                through the DAMAGE extension); 100 keys 40 ms apart, the
//                median in the counter median_ms
//   IdleWait     5 s of waiting for a key: processor time of all the
//                program's threads and the times they gave the processor up
//                (counters)
//
// The Tovrin runs with TOVRIN_DISPLAY=window, its window at scale 1. The
// peer runs twice: as it is (SDL's defaults: on a server without a GPU its
// window surface goes through a GL renderer's software rasteriser) and
// with SDL_FRAMEBUFFER_ACCELERATION=0, the shared-memory images The Tovrin
// uses.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// Windows the bench looks at may be gone by the time it asks: such errors
// are the answer "not that one".
int ignoreError(Display*, XErrorEvent*) { return 0; }

struct Server {
  tovrin_test::VirtualDisplay x{1280, 1024};
  Display* display = nullptr;
  int damageEvent = 0;
  Server() {
    if (!x.started()) return;
    display = XOpenDisplay(x.name().c_str());
    XSetErrorHandler(ignoreError);
    int damageError = 0;
    if (display != nullptr && !XDamageQueryExtension(display, &damageEvent, &damageError))
      display = nullptr;
  }
};

Server& server() {
  static Server s;
  return s;
}

// Waits for the next X event at most until deadline; false when none came.
bool nextEvent(XEvent& e, Clock::time_point deadline) {
  Display* d = server().display;
  while (XPending(d) == 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
  XNextEvent(d, &e);
  return true;
}

bool anythingShown(Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(server().display, w, &a)) return false;
  XImage* image = XGetImage(server().display, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < a.height && !lit; ++y) {
    for (int x = 0; x < a.width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return lit;
}

struct Program {
  const char* path;
  bool software;  // SDL_FRAMEBUFFER_ACCELERATION=0
};
constexpr Program tovrin{TOVRIN_BINARY, false};
constexpr Program peer{SDL_WINDOW_PEER, false};
constexpr Program softwarePeer{SDL_WINDOW_PEER, true};

// A program started on the server with its window and the damage that
// watches it.
struct WindowProgram {
  pid_t pid = -1;
  Window window = 0;
  Damage damage = 0;
  double firstFrameSeconds = -1;

  explicit WindowProgram(const Program& program) {
    Display* d = server().display;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const auto start = Clock::now();
    pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", server().x.name().c_str(), 1);
      setenv("TOVRIN_DISPLAY", "window", 1);
      if (program.software) setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
      execl(program.path, program.path, static_cast<char*>(nullptr));
      _exit(127);
    }
    // SDL may map a first window of its own and take it away again: the
    // program's window is the one mapped that shows something.
    const auto deadline = start + std::chrono::seconds(10);
    XEvent e;
    while (firstFrameSeconds < 0 && nextEvent(e, deadline)) {
      const auto seen = Clock::now();
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        forget();
        window = e.xmap.window;
        damage = XDamageCreate(d, window, XDamageReportNonEmpty);
        XSync(d, False);
      } else if ((e.type == UnmapNotify && e.xunmap.window == window) ||
                 (e.type == DestroyNotify && e.xdestroywindow.window == window)) {
        forget();
        continue;
      } else if (e.type != server().damageEvent + XDamageNotify) {
        continue;
      }
      if (window == 0) continue;
      XDamageSubtract(d, damage, None, None);
      if (anythingShown(window))
        firstFrameSeconds = std::chrono::duration<double>(seen - start).count();
    }
  }
  void forget() {
    if (damage != 0) XDamageDestroy(server().display, damage);
    damage = 0;
    window = 0;
  }
  ~WindowProgram() {
    forget();
    XSync(server().display, True);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // One key to the frame that shows its echo, in seconds (-1: no frame).
  double keyToFrame(KeyCode key) {
    Display* d = server().display;
    XDamageSubtract(d, damage, None, None);
    XSync(d, True);
    const auto start = Clock::now();
    XTestFakeKeyEvent(d, key, True, 0);
    XFlush(d);
    XEvent e;
    double seconds = -1;
    while (nextEvent(e, start + std::chrono::seconds(2))) {
      if (e.type == server().damageEvent + XDamageNotify) {
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        break;
      }
    }
    XTestFakeKeyEvent(d, key, False, 0);
    XFlush(d);
    return seconds;
  }
};

// Processor time (ns) and voluntary waits of every thread of a process.
void threadTotals(pid_t pid, double& cpuMs, long& wakes) {  // out: cpuMs, wakes
  cpuMs = 0;
  wakes = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream sched(tasks + "/" + entry->d_name + "/schedstat");
    double ns = 0;
    sched >> ns;
    cpuMs += ns / 1e6;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::atol(line.c_str() + 24);
    }
  }
  closedir(dir);
}

void firstFrame(benchmark::State& state, const Program& program) {
  if (server().display == nullptr) return state.SkipWithError("no X server");
  for (auto _ : state) {
    WindowProgram run(program);
    if (run.firstFrameSeconds < 0) return state.SkipWithError("no first frame");
    state.SetIterationTime(run.firstFrameSeconds);
  }
}

void keyToEcho(benchmark::State& state, const Program& program) {
  if (server().display == nullptr) return state.SkipWithError("no X server");
  WindowProgram run(program);
  if (run.firstFrameSeconds < 0) return state.SkipWithError("no window");
  XSetInputFocus(server().display, run.window, RevertToPointerRoot, CurrentTime);
  XSync(server().display, False);
  std::this_thread::sleep_for(
      std::chrono::milliseconds(300));  // the program's first screen is complete
  const KeyCode key = XKeysymToKeycode(server().display, XK_a);
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = run.keyToFrame(key);
    if (seconds < 0) return state.SkipWithError("no echo");
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1000;
}

void idleWait(benchmark::State& state, const Program& program) {
  if (server().display == nullptr) return state.SkipWithError("no X server");
  for (auto _ : state) {
    WindowProgram run(program);
    if (run.firstFrameSeconds < 0) return state.SkipWithError("no window");
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settled at its key wait
    double cpuBefore = 0, cpuAfter = 0;
    long wakesBefore = 0, wakesAfter = 0;
    threadTotals(run.pid, cpuBefore, wakesBefore);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    threadTotals(run.pid, cpuAfter, wakesAfter);
    state.SetIterationTime(5);
    state.counters["cpu_ms_per_5s"] = cpuAfter - cpuBefore;
    state.counters["wakes_per_5s"] = static_cast<double>(wakesAfter - wakesBefore);
  }
}

BENCHMARK_CAPTURE(firstFrame, tovrin, tovrin)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(firstFrame, sdl_peer, peer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(firstFrame, sdl_peer_software, softwarePeer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(keyToEcho, tovrin, tovrin)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(keyToEcho, sdl_peer, peer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(keyToEcho, sdl_peer_software, softwarePeer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(idleWait, tovrin, tovrin)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(idleWait, sdl_peer, peer)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(idleWait, sdl_peer_software, softwarePeer)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
