// The platform's hooks for tests, in one place; production code calls none
// of them. reset() puts every module of the platform back to its start
// state on the scripted platform (platform/testing/script.h); tests reach it
// through the runtime's one reset (runtime/testing.h), which every suite's
// base fixture makes (tests/support/fixture.h).
//
// Each module that keeps state defines its part of the reset and its hooks
// beside that state, so this header includes no module: every module may
// include it without a cycle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::mouse {
struct Registers;
}

namespace platform::testing {

// Every module back: a blank 80x25 screen whose only observer is the
// console, no display, the script's keyboard with an empty queue and an
// empty script, no mouse driver (script::useMouse installs one), the virtual
// clock at 0, the speaker silent with an empty tone trace, graphics closed
// with no window and the system's font, the file services with nothing
// remembered, no fault armed and the default read-ahead, no exit observer.
// The terminal's settings and an SDL device, which belong to the process,
// stay as they are.
void reset();

// The parts of reset(), one a module, in the order reset() makes them.
void resetGraphics();
void resetMouse();
void resetScreen();
void resetDisplay();
void resetKeyboard();
void resetSpeaker();
void resetFiles();
void resetProcess();
void resetStandardOutput();  // nothing held, nothing broken, not holding
void resetScript();          // the scripted platform installed: keys, clock, tone trace, console

// Keyboard: how many looks at the keyboard (key-waiting tests) were made
// since the reset; timed waits are counted in looks.
int64_t keyboardLooks();

// Mouse: every request that reached the driver since the reset, in order.
const std::vector<mouse::Registers>& mouseRequests();

// Files: fault injection in the way of a test file system. The count-th
// next call of that kind (1 = the very next) fails with the given errno, as
// the system call would have failed. Reads count system reads, so use
// setReadAhead(1) to fail a chosen byte. A count of 0 disarms.
enum class FileOperation { open, read, write };
void failAfter(FileOperation operation, int count, int error);
// Bytes one system read of a buffered handle asks for (default 65536);
// 1 reads byte by byte. Benchmarks use it too.
void setReadAhead(int32_t bytes);

// Graphics: the console font file to read ("": the system's, as after a
// reset); the next open of the library reads it again. Whether it was read.
void setFontPath(const std::string& path);
bool fontLoaded();
// The system's console font is looked for again at its next use (after
// TOVRIN_CONSOLE_FONT changed); graphics' reset does it too.
void forgetSystemFont();

// Process: called with the exit code (or -2 for a break) just before the
// process ends, after the shutdown; lets a death test print what it needs.
void setExitObserver(void (*observer)(int code));

// SDL: whether the library was loaded with every function (loads it), SDL
// functions by name (for SDL_PushEvent and the like; null when not loaded),
// the audio device's buffer and rate as opened (0 when it is not), and
// closing it (the disk driver then writes its file out).
bool sdlLoaded();
void* sdlFunction(const char* name);
int audioBufferSamples();
int audioRateHz();
void closeAudio();

}  // namespace platform::testing
