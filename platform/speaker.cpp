// Speaker dispatch and the tone trace.
#include "platform/speaker.h"

#include "platform/clock.h"

namespace platform::speaker {
namespace {

struct SpeakerState {
  Backend* backend = nullptr;
  int frequencyHz = 0;
  bool tracing = false;
  std::vector<ToneEvent> trace;
};
SpeakerState state;

void record(int frequencyHz) {
  if (state.tracing) state.trace.push_back({clock::nowMs(), frequencyHz});
}

}  // namespace

void setBackend(Backend* backend) { state.backend = backend; }

void toneOn(int frequencyHz) {
  state.frequencyHz = frequencyHz;
  record(frequencyHz);
  if (state.backend != nullptr) state.backend->toneOn(frequencyHz);
}

void toneOff() {
  if (state.frequencyHz != 0) record(0);  // the trace holds changes only
  state.frequencyHz = 0;
  if (state.backend != nullptr) state.backend->toneOff();
}

// The console's bell is the backend's own short beep; it never blocks the
// program and does not change a sounding tone.
void bell() {
  if (state.backend != nullptr) state.backend->bell();
}

bool sounding() { return state.frequencyHz != 0; }

void setTracing(bool on) { state.tracing = on; }
const std::vector<ToneEvent>& trace() { return state.trace; }
void clearTrace() { state.trace.clear(); }

}  // namespace platform::speaker
