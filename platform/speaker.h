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
};

void setBackend(Backend* backend);  // null: silent

void toneOn(int frequencyHz);  // frequencyHz >= 1
void toneOff();
void bell();     // the console's BEL: a short tone of its own
bool sounding();

// The trace: every change since the last clearTrace, when tracing is on.
void setTracing(bool on);
const std::vector<ToneEvent>& trace();
void clearTrace();

}  // namespace platform::speaker
