// The PC speaker: a tone of a frequency until it is stopped.
// Backends: trace (tests record every change with its time), silent, and the
// audio device (comes through the same service).
#pragma once

#include <cstdint>
#include <vector>

namespace platform::speaker {

struct ToneEvent {
  int64_t timeMs;    // clock time of the change
  int frequencyHz;   // 0: silence
  bool operator==(const ToneEvent&) const = default;
};

struct Backend {
  virtual ~Backend() = default;
  virtual void toneOn(int frequencyHz) = 0;
  virtual void toneOff() = 0;
  virtual void bell() {}
  // A backend on an audio device keeps it busy while it is open; rest lets
  // it go, and the next tone opens it again.
  virtual bool holdsDevice() { return false; }
  virtual void rest() {}
};

void setBackend(Backend* backend);  // null: silent

void toneOn(int frequencyHz);  // frequencyHz >= 1
void toneOff();
void bell();     // the console's BEL: a short tone of its own
bool sounding();

// Untimed waits let the audio device go once nothing has sounded for
// restAfterMs, so a program left waiting after a beep costs nothing.
// msUntilRest: -1 when there is nothing to let go (no device held, or a
// tone sounding), otherwise the time left until rest may be called.
constexpr int restAfterMs = 1000;
int msUntilRest();
void rest();

// The trace: every change since the last clearTrace, when tracing is on.
void setTracing(bool on);
const std::vector<ToneEvent>& trace();
void clearTrace();

}  // namespace platform::speaker
