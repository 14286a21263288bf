// Backend choice at start-up.
//
// stdin a terminal: the terminal keyboard in raw mode; otherwise the byte
// stream. The display is the one asked for (StartOptions), or else, with
// stdout a terminal, the terminal display (ncursesw), falling back to the
// transcript when the terminal cannot be driven; otherwise the transcript.
// With the keyboard on a terminal and only stdout redirected, the screen
// is shown on the keyboard's terminal (or in the window) and the transcript
// goes to stdout as well; with both redirected, the transcript alone.
// The window display takes the keyboard and the mouse over itself; a stdin
// that is no terminal is not read then. The clock is real; the speaker is
// the audio device and the graphics library shows a window, both through
// the SDL module, which loads SDL only when a tone sounds, graphics opens or
// the window display starts. The floating-point traps are enabled and every
// fatal signal restores the terminal; with no terminal on stdin or stdout,
// only the arithmetic trap's handler is installed at start. The terminal
// display asks the terminal whether it speaks the keyboard protocol. A
// closed standard descriptor is opened on /dev/null before anything else is
// opened.
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/stream_keyboard.h"
#include "platform/input/terminal_keyboard.h"
#include "platform/input/terminal_mouse.h"
#include "platform/numeric/fpu.h"
#include "platform/screen/console.h"
#include "platform/screen/display.h"
#include "platform/screen/screenshot.h"
#include "platform/screen/terminal_display.h"
#include "platform/screen/transcript.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/text_window.h"
#include "platform/sdl/window.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/system/terminal.h"

namespace platform {
namespace {

// The display as chosen, falling back as the choice says. A window that
// cannot be opened is said in one line on stderr. screenFd is the terminal
// to draw on (-1: none); recorded asks for the transcript on stdout beside
// a shown screen. onTerminal tells whether the terminal display is shown.
display::Backend* startDisplay(DisplayChoice choice, int screenFd, bool recorded,
                               bool outputIsTerminal, bool& onTerminal) {  // out: onTerminal
  onTerminal = false;
  display::Backend* shown = nullptr;
  if (choice == DisplayChoice::window) {
    std::string reason;
    shown = sdl::startWindowDisplay(reason);
    if (shown == nullptr) {
      std::fprintf(stderr, "tovrin: no window can be opened: %s; using the %s\n", reason.c_str(),
                   screenFd >= 0 ? "terminal" : "transcript");
    }
  }
  if (choice == DisplayChoice::terminal && screenFd < 0) {
    std::fprintf(stderr, "tovrin: the standard output is not a terminal; using the transcript\n");
  }
  if (shown == nullptr && screenFd >= 0 && choice != DisplayChoice::transcript) {
    shown = display::startTerminalDisplay(screenFd);
    onTerminal = shown != nullptr;
  }
  if (shown == nullptr) return display::startTranscript(outputIsTerminal);
  return recorded ? display::pair(shown, display::startTranscript(outputIsTerminal)) : shown;
}

}  // namespace

bool displayChoiceNamed(std::string_view name, DisplayChoice& choice) {
  constexpr std::pair<std::string_view, DisplayChoice> names[] = {
      {"terminal", DisplayChoice::terminal},
      {"window", DisplayChoice::window},
      {"transcript", DisplayChoice::transcript},
  };
  for (const auto& [known, value] : names) {
    if (name == known) {
      choice = value;
      return true;
    }
  }
  return false;
}

StartOptions chosenOptions(std::string_view display, std::string_view screenshot) {
  StartOptions options;
  const char* variable = std::getenv("TOVRIN_DISPLAY");
  const std::string_view name = !display.empty() ? display : variable != nullptr ? variable : "";
  if (!name.empty() && !displayChoiceNamed(name, options.display)) {
    std::fprintf(
        stderr, "tovrin: %s%.*s names no display (terminal, window, transcript); ignored\n",
        display.empty() ? "TOVRIN_DISPLAY=" : "", static_cast<int>(name.size()), name.data());
  }
  const char* file = std::getenv("TOVRIN_SCREENSHOT");
  options.screenshot = !screenshot.empty() ? screenshot : file != nullptr ? file : "";
  return options;
}

void start() { start(chosenOptions()); }

void start(const StartOptions& options) {
  process::keepStandardDescriptors();
  clock::useReal();
  speaker::setBackend(sdl::speakerBackend());
  graphics::setWindow(sdl::window());
  screenshot::request(options.screenshot);
  // Settings first, handlers next: nothing may change the terminal before
  // there is a way back. The one request that reads them also tells which
  // of the two is a terminal.
  const bool inputIsTerminal = terminal::saveSettings(STDIN_FILENO);
  const bool outputIsTerminal = terminal::saveSettings(STDOUT_FILENO);
  if (inputIsTerminal || outputIsTerminal) {
    process::installSignalHandlers();
    terminal::watchResize();
  } else {
    process::catchWithoutTerminal();  // the other handlers come with a command or a sound
  }

  // Only stdout redirected: the screen goes to the keyboard's terminal, as
  // the transcript goes to stdout.
  const bool recorded = inputIsTerminal && !outputIsTerminal;
  const int screenFd = outputIsTerminal ? STDOUT_FILENO
                       : recorded && options.display != DisplayChoice::transcript
                           ? terminal::keyboardTerminalOutput()
                           : -1;

  if (inputIsTerminal &&
      terminal::enterRaw(STDIN_FILENO, screenFd >= 0 ? screenFd : STDIN_FILENO)) {
    keyboard::setBackend(keyboard::terminalBackend(STDIN_FILENO));
    mouse::setBackend(mouse::terminalBackend());
  } else if (options.display == DisplayChoice::window) {
    // The window's keys are the keyboard; a pipe or a file on stdin, or
    // nothing at all from a desktop's start, is not read.
    keyboard::setBackend(nullptr);
  } else {
    keyboard::setBackend(keyboard::streamBackend(STDIN_FILENO));
  }

  console::connect();
  bool onTerminal = false;
  display::Backend* shown =
      startDisplay(options.display, screenFd, recorded, outputIsTerminal, onTerminal);
  if (keyboard::backend() == nullptr) keyboard::setBackend(keyboard::streamBackend(STDIN_FILENO));
  display::setBackend(shown);
  display::refresh();
  // Asked once the first screen is out, so the start waits for nothing.
  if (onTerminal) terminal::queryKeyboard();

  fpu::enableTraps();
  // A program that returns from main, or calls exit, without one of the
  // runtime's endings still hands the terminal back and leaves its last
  // screen in the scroll-back. Registered last, so it runs before the
  // destructors of anything the start made.
  static const bool guarded = std::atexit(process::shutdown) == 0;
  static_cast<void>(guarded);
}

}  // namespace platform
