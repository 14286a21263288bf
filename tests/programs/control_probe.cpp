// A small program of the language for the end-to-end tests of program
// control in a real terminal. It runs one of a few scripts, chosen by its
// first argument, and writes what it saw, one line at a time, to the file
// named by its second argument (the terminal itself shows the screen); the
// last script below opens no file of its own and takes no second argument.
//
//   mouse         detect the mouse, show its cursor, poll it once, then three waits for
//                 a key or mouse event, each logged with the position read
//                 after it, then the motion counters
//   wait-key      waitForKey(0), with the voluntary context switches logged too
//   wait-click    waitForClick(0)
//   press-any-key pressAnyKey (the prompt, its beep and its key wait), after a
//                 first tone has opened the audio device
//   window-wait-key  enters graphics (a window when there is a display), logs
//                 whether the window shows, then waitForKey(0) as wait-key, with
//                 the voluntary context switches logged too
//   graphics-and-back  prints "text", waits for a key; enters graphics and
//                 draws a light red bar at 100,100-199,149, waits for a key;
//                 leaves graphics, prints "back" and waits for a key; each
//                 wait logged before it as "text", "graphics" and "back"
//   os-probe      prints "before", probes the operating system (its result
//                 logged), prints "after" and waits for a key
//   copy-output   prints "first" and "second" with the copy into "output" on
//                 (OutputMode 3), then "handle" and the channel's handle on
//                 the screen only
// The waits log the processor time used before and after. Every script
// ends by quitProgram.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "runtime/runtime.h"

namespace {

FILE* logFile = nullptr;

void log(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
  std::fprintf(logFile, format, a, b, c, d);
  std::fputc('\n', logFile);
  std::fflush(logFile);
}

void mouseScript() {
  log("present %d", rt::mouseInUse());
  rt::mouseShowCursor();
  // The first poll takes the position movement is measured from; taken
  // before "ready", a report the test sends after it is always a move.
  rt::mousePoll();
  log("ready");
  for (int i = 0; i < 3; ++i) {
    const int16_t event = rt::waitForKey(-1);
    int16_t x = 0, y = 0, buttons = 0;
    rt::mouseRead(x, y, buttons);
    log("event %d at %d %d buttons %d", event, x, y, buttons);
  }
  const int16_t readMotion = 11;
  int16_t across = 0, down = 0, unused = 0;
  rt::mouseCall(readMotion, across, down, unused);
  log("motion %d %d", across, down);
}

// The processor time the process has used so far, in microseconds.
int cpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int>((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                          usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// How often the process has given up the processor to wait so far.
int wakeups() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int>(usage.ru_nvcsw);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 2 && (logFile = std::fopen(argv[2], "w")) == nullptr)) return 2;
  rt::startPlatform();
  rt::startProgram();
  const char* script = argv[1];
  if (std::strcmp(script, "mouse") == 0) {
    mouseScript();
  } else if (std::strcmp(script, "wait-key") == 0) {
    log("ready cpu %d wakeups %d", cpuUs(), wakeups());
    const int key = rt::waitForKey(0);
    log("key %d cpu %d wakeups %d", key, cpuUs(), wakeups());
  } else if (std::strcmp(script, "wait-click") == 0) {
    log("ready cpu %d", cpuUs());
    const int click = rt::waitForClick(0);
    log("click %d cpu %d", click, cpuUs());
  } else if (std::strcmp(script, "press-any-key") == 0) {
    rt::toneOn(440);  // loads the sound library and opens the device, if there is one
    rt::toneOff();
    log("ready cpu %d", cpuUs());
    const int key = rt::pressAnyKey();
    log("key %d cpu %d", key, cpuUs());
  } else if (std::strcmp(script, "window-wait-key") == 0) {
    rt::enterGraphics();
    log("window %d", platform::graphics::windowShowing() ? 1 : 0);
    rt::pause(300);  // the window comes up: its first frame and the server's first events
    log("ready cpu %d wakeups %d", cpuUs(), wakeups());
    const int key = rt::waitForKey(0);
    log("key %d cpu %d wakeups %d", key, cpuUs(), wakeups());
    rt::leaveGraphics();
  } else if (std::strcmp(script, "graphics-and-back") == 0) {
    rt::printText(rt::RtString("text"));
    log("text");
    rt::waitForKey(0);
    rt::enterGraphics();
    platform::graphics::setFillStyle(1, 12);
    platform::graphics::bar3d(100, 100, 199, 149, 0, false);
    log("graphics");
    rt::waitForKey(0);
    rt::leaveGraphics();
    rt::printText(rt::RtString("back"));
    log("back");
    rt::waitForKey(0);
  } else if (std::strcmp(script, "os-probe") == 0) {
    rt::printText(rt::RtString("before"));
    log("probe %d", rt::probeOperatingSystem());
    rt::printText(rt::RtString("after"));
    rt::waitForKey(0);
  } else if (std::strcmp(script, "return-from-main") == 0) {
    rt::printText(rt::RtString("returned"));
    return 0;
  } else if (std::strcmp(script, "exit-call") == 0) {
    rt::printText(rt::RtString("exited"));
    std::exit(0);
  } else if (std::strcmp(script, "copy-output") == 0) {
    rt::setOutputMode(3);
    rt::printText(rt::RtString("first"));
    rt::printText(rt::RtString("second"));
    rt::setOutputMode(1);
    rt::printText(rt::concat(rt::RtString("handle "), rt::intToText(rt::channelHandle())));
  }
  rt::quitProgram();
}
