// Backend choice at start-up.
//
// stdin a terminal: the terminal keyboard in raw mode; otherwise the byte
// stream. stdout a terminal: the terminal display (ncursesw), falling back
// to the transcript when the terminal cannot be driven; otherwise the
// transcript. The clock is real; the speaker is the audio device and the
// graphics library shows a window, both through the SDL module, which loads
// SDL only when a tone sounds or graphics opens. The floating-point traps are
// enabled and every fatal signal restores the terminal. A closed standard
// descriptor is opened on /dev/null before anything else is opened.
#include "platform/platform.h"

#include <unistd.h>

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/stream_keyboard.h"
#include "platform/input/terminal_keyboard.h"
#include "platform/input/terminal_mouse.h"
#include "platform/numeric/fpu.h"
#include "platform/screen/console.h"
#include "platform/screen/display.h"
#include "platform/screen/terminal_display.h"
#include "platform/screen/transcript.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/window.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/system/terminal.h"

namespace platform {

void start() {
  process::keepStandardDescriptors();
  clock::useReal();
  speaker::setBackend(sdl::speakerBackend());
  graphics::setWindow(sdl::window());
  const bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
  const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  // Settings first, handlers next: nothing may change the terminal before
  // there is a way back.
  terminal::saveSettings(STDIN_FILENO);
  terminal::saveSettings(STDOUT_FILENO);
  process::installSignalHandlers();
  if (inputIsTerminal || outputIsTerminal) terminal::watchResize();

  if (inputIsTerminal &&
      terminal::enterRaw(STDIN_FILENO, outputIsTerminal ? STDOUT_FILENO : STDIN_FILENO)) {
    keyboard::setBackend(keyboard::terminalBackend(STDIN_FILENO));
    mouse::setBackend(mouse::terminalBackend());
  } else {
    keyboard::setBackend(keyboard::streamBackend(STDIN_FILENO));
  }

  console::connect();
  display::Backend* shown = outputIsTerminal ? display::startTerminalDisplay() : nullptr;
  display::setBackend(shown != nullptr ? shown : display::startTranscript());
  display::refresh();

  fpu::enableTraps();
}

}  // namespace platform
