// The SDL2 module: the real sound of the speaker and the graphics window.
// SDL2 is never linked into the program: the library (libSDL2-2.0.so.0, or
// the file named by TOVRIN_SDL_LIBRARY) is loaded with dlopen the first time
// a tone sounds or graphics mode opens, and only the functions used here are
// looked up. Without the library, an audio device or a display, tones are
// silent and graphics stays off-screen; nothing fails and nothing is printed.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"
#include "platform/sound/speaker.h"

namespace platform::sdl {

// The speaker backend on the audio device: a square wave at the tone's
// frequency through SDL's audio callback, 48 kHz mono, 256-sample buffers.
// The device is opened at the first tone (or bell); an untimed wait lets it
// go after a second of silence, and the next tone opens it again.
speaker::Backend* speakerBackend();

// The graphics window: 640x480, showing the frame buffer. Opened when the
// graphics library opens and a display is there (DISPLAY, WAYLAND_DISPLAY
// or SDL_VIDEODRIVER set, and SDL's video starts). While it is open, keys
// and the mouse in the window reach the keyboard and the mouse driver.
graphics::Window* window();

// The audio callback's work: one buffer of the square wave at frequencyHz
// (0: silence) sampled at rateHz, going on from phase (in and out).
void renderSquareWave(int16_t* out, int samples, int frequencyHz, int rateHz, uint32_t& phase);

// Whether the library was loaded and every function found (loads it).
bool loaded();

// Tests: the audio device's buffer and rate as opened (0 when it is not),
// closing it (the disk driver then writes its file out), and SDL functions
// by name (for SDL_PushEvent and the like), null when not loaded.
int audioBufferSamples();
int audioRateHz();
void closeAudio();
void* function(const char* name);

}  // namespace platform::sdl
