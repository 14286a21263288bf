// Speaker dispatch: the tone asked for, and the backend that sounds it.
#include "platform/sound/speaker.h"

#include "platform/testing/testing.h"

namespace platform::speaker {
namespace {

struct SpeakerState {
  Backend* backend = nullptr;
  int frequencyHz = 0;
};
SpeakerState state;

}  // namespace

void setBackend(Backend* backend) { state.backend = backend; }

void toneOn(int frequencyHz) {
  state.frequencyHz = frequencyHz;
  if (state.backend != nullptr) state.backend->toneOn(frequencyHz);
}

void toneOff() {
  state.frequencyHz = 0;
  if (state.backend != nullptr) state.backend->toneOff();
}

// The console's bell is the backend's own short beep; it never blocks the
// program and does not change a sounding tone.
void bell() {
  if (state.backend != nullptr) state.backend->bell();
}

bool sounding() { return state.frequencyHz != 0; }

int msUntilRest() {
  if (state.backend == nullptr || sounding()) return -1;
  return state.backend->msUntilRest();
}

void rest() {
  if (state.backend != nullptr && !sounding()) state.backend->rest();
}

}  // namespace platform::speaker

namespace platform::testing {

// Silent, no backend.
void resetSpeaker() { speaker::state = speaker::SpeakerState{}; }

}  // namespace platform::testing
