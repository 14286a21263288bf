// Speaker dispatch and the tone trace.
#include "platform/sound/speaker.h"

#include "platform/system/clock.h"

namespace platform::speaker {
namespace {

struct SpeakerState {
  Backend* backend = nullptr;
  int frequencyHz = 0;
  int64_t quietSinceMs = 0;  // the last change to silence (or bell)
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
  state.quietSinceMs = clock::nowMs();
  if (state.backend != nullptr) state.backend->toneOff();
}

// The console's bell is the backend's own short beep; it never blocks the
// program and does not change a sounding tone.
void bell() {
  state.quietSinceMs = clock::nowMs();
  if (state.backend != nullptr) state.backend->bell();
}

bool sounding() { return state.frequencyHz != 0; }

int msUntilRest() {
  if (state.backend == nullptr || !state.backend->holdsDevice() || sounding()) return -1;
  const int64_t left = state.quietSinceMs + restAfterMs - clock::nowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

void rest() {
  if (state.backend != nullptr && !sounding()) state.backend->rest();
}

void setTracing(bool on) { state.tracing = on; }
const std::vector<ToneEvent>& trace() { return state.trace; }
void clearTrace() { state.trace.clear(); }

}  // namespace platform::speaker
