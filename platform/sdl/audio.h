// The speaker on the audio device, through SDL: a square wave at the tone's
// frequency from SDL's audio callback, 48 kHz mono, 256-sample buffers. The
// device is opened at the first tone (or bell); an untimed wait lets it go
// after a second of silence, and the next tone opens it again.
#pragma once

#include <cstdint>

#include "platform/sound/speaker.h"

namespace platform::sdl {

speaker::Backend* speakerBackend();

// The audio callback's work: one buffer of the square wave at frequencyHz
// (0: silence) sampled at rateHz, going on from phase (in and out).
void renderSquareWave(int16_t* out, int samples, int frequencyHz, int rateHz, uint32_t& phase);

}  // namespace platform::sdl
