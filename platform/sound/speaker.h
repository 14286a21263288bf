// The PC speaker: a tone of a frequency until it is stopped, and the
// console's bell. Backends: the audio device (platform/sdl/audio.h), the
// tone trace of the scripted platform (tests), and none (silent).
#pragma once

namespace platform::speaker {

struct Backend {
  virtual ~Backend() = default;
  virtual void toneOn(int frequencyHz) = 0;
  virtual void toneOff() = 0;
  virtual void bell() {}
  // A backend on an audio device keeps it busy while it is open: the time
  // left until it may let it go (0: now), or -1 when it holds none. rest
  // lets it go; the next tone opens it again.
  virtual int msUntilRest() { return -1; }
  virtual void rest() {}
};

void setBackend(Backend* backend);  // null: silent

void toneOn(int frequencyHz);  // frequencyHz >= 1
void toneOff();
void bell();  // the console's BEL: a short tone of its own
bool sounding();

// Untimed waits let the audio device go once nothing has sounded for
// restAfterMs, so a program left waiting after a beep costs nothing.
// msUntilRest: -1 when there is nothing to let go (no device held, or a
// tone sounding), otherwise the time left until rest may be called.
constexpr int restAfterMs = 1000;
int msUntilRest();
void rest();

}  // namespace platform::speaker
