// The audio device of the speaker. The callback runs on SDL's audio thread
// and reads the frequency from an atomic, so a tone starts within the buffer
// after the one playing (256 samples at 48 kHz: 5.3 ms). The fatal-signal
// path stores 0 there too.
//
// While the program waits and nothing sounds, the device is held still:
// the program holds the device's lock, so SDL's audio thread sleeps on it
// instead of waking for every buffer of silence. The next tone or bell
// lets go of the lock and its first buffer is filled at once.
#include "platform/sdl/audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/numeric/fpu.h"
#include "platform/sdl/library.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/testing/testing.h"

namespace platform::sdl {
namespace {

constexpr int sampleRateHz = 48000;
constexpr int bufferSamples = 256;
constexpr int16_t amplitude = 6000;
constexpr int bellHz = 800;
constexpr int bellMs = 100;

struct AudioState {
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  int rateHz = 0;
  int samples = 0;
  int64_t quietSinceMs = 0;  // the last change to silence (or bell)
  bool still = false;        // the program holds the device's lock
};
constinit AudioState state;

// What the audio thread reads; written by the program (and a signal handler).
struct Tone {
  std::atomic<int> frequencyHz{0};
  std::atomic<int> bellSamplesLeft{0};
  uint32_t phase = 0;  // the audio thread's own
  int playingHz = 0;
  std::atomic<int64_t> startedUs{0};  // see soundStartedUs
  std::atomic<bool> woke{false};      // the device was held still until now
};
constinit Tone tone;
static_assert(std::atomic<int>::is_always_lock_free);

// Fills one buffer: the square wave of the frequency asked for, or the bell,
// or silence. A tone starts high at the first sample after it was asked.
void fillAudio(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int count = bytes / static_cast<int>(sizeof(int16_t));
  int hz = tone.frequencyHz.load(std::memory_order_relaxed);
  int sounded = count;
  if (hz == 0) {
    const int bellLeft = tone.bellSamplesLeft.load(std::memory_order_relaxed);
    if (bellLeft > 0) {
      hz = bellHz;
      sounded = std::min(count, bellLeft);
      tone.bellSamplesLeft.store(bellLeft - sounded, std::memory_order_relaxed);
    }
  }
  const bool woke = tone.woke.exchange(false, std::memory_order_relaxed);
  if (hz != 0 && (tone.playingHz == 0 || woke)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    tone.startedUs.store(std::chrono::duration_cast<std::chrono::microseconds>(now).count(),
                         std::memory_order_relaxed);
  }
  if (hz != tone.playingHz) tone.phase = 0;
  tone.playingHz = hz;
  renderSquareWave(out, sounded, hz, state.rateHz, tone.phase);
  std::fill(out + sounded, out + count, int16_t{0});
}

void silenceFromSignal() {
  tone.frequencyHz.store(0, std::memory_order_relaxed);
  tone.bellSamplesLeft.store(0, std::memory_order_relaxed);
}

bool openAudio() {
  if (state.tried) return state.device != 0;
  state.tried = true;
  if (!load()) return false;
  fpu::TrapHold hold;  // the audio thread starts with the traps held too
  QuietStderr quiet;
  if (api().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = sampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = bufferSamples;
  want.callback = fillAudio;
  SDL_AudioSpec have{};
  state.rateHz = sampleRateHz;  // the callback may run before the answer is read
  state.device = api().OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (state.device == 0) {
    api().QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state.rateHz = have.freq;
  state.samples = have.samples;
  process::setSignalSilencer(silenceFromSignal);
  api().PauseAudioDevice(state.device, 0);
  return true;
}

// The audio thread runs again (the device's lock let go).
void wake() {
  if (!state.still) return;
  state.still = false;
  tone.woke.store(true, std::memory_order_relaxed);
  api().UnlockAudioDevice(state.device);
}

// Lets the device go; the next tone opens it again.
void closeAudio() {
  if (state.device == 0) return;
  wake();  // the close waits for the audio thread, which must not wait for the lock
  fpu::TrapHold hold;
  api().CloseAudioDevice(state.device);
  state.device = 0;
  tone.playingHz = 0;  // the audio thread has gone: the next device starts from silence
  api().QuitSubSystem(SDL_INIT_AUDIO);
  state.tried = false;
}

class AudioSpeaker final : public speaker::Backend {
 public:
  void toneOn(int frequencyHz) override {
    if (!openAudio()) return;
    tone.frequencyHz.store(std::clamp(frequencyHz, 1, state.rateHz / 2), std::memory_order_relaxed);
    wake();
  }
  void toneOff() override {
    tone.frequencyHz.store(0, std::memory_order_relaxed);
    // Only a device still open rests after its quiet time; every ending's
    // silencing reads no clock then.
    if (state.device != 0) state.quietSinceMs = clock::nowMs();
  }
  int msUntilRest() override {
    if (state.device == 0) return -1;
    const int64_t left = state.quietSinceMs + speaker::restAfterMs - clock::nowMs();
    return left > 0 ? static_cast<int>(left) : 0;
  }
  // Still once the bell has been handed over whole; until then the wait is
  // the bell's time.
  int hold() override {
    if (state.device == 0 || state.still || tone.frequencyHz.load(std::memory_order_relaxed) != 0)
      return 0;
    const int bellLeft = tone.bellSamplesLeft.load(std::memory_order_relaxed);
    if (bellLeft > 0) return bellLeft * 1000 / state.rateHz + 1;
    api().LockAudioDevice(state.device);
    state.still = true;
    return 0;
  }
  void rest() override { closeAudio(); }
  // The bell is not heard under a sounding tone (and does not wait for it).
  void bell() override {
    state.quietSinceMs = clock::nowMs();
    if (!openAudio() || tone.frequencyHz.load(std::memory_order_relaxed) != 0) return;
    tone.bellSamplesLeft.store(state.rateHz * bellMs / 1000, std::memory_order_relaxed);
    wake();
  }
};
constinit AudioSpeaker audioSpeaker;

}  // namespace

// The phase is a 32-bit fraction of a period: its top bit is the wave's half.
void renderSquareWave(int16_t* out, int samples, int frequencyHz, int rateHz, uint32_t& phase) {
  if (frequencyHz <= 0 || rateHz <= 0) {
    std::fill(out, out + samples, int16_t{0});
    return;
  }
  const auto step = static_cast<uint32_t>((static_cast<uint64_t>(frequencyHz) << 32) /
                                          static_cast<uint64_t>(rateHz));
  const uint32_t start = phase;
  for (int i = 0; i < samples; ++i) {  // each sample from its own index: the loop vectorises
    const uint32_t at = start + static_cast<uint32_t>(i) * step;
    out[i] = (at & 0x80000000u) == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  }
  phase = start + static_cast<uint32_t>(samples) * step;
}

speaker::Backend* speakerBackend() { return &audioSpeaker; }

int64_t soundStartedUs() { return tone.startedUs.load(std::memory_order_relaxed); }

}  // namespace platform::sdl

namespace platform::testing {

int audioBufferSamples() { return sdl::state.device != 0 ? sdl::state.samples : 0; }
int audioRateHz() { return sdl::state.device != 0 ? sdl::state.rateHz : 0; }
void closeAudio() { sdl::closeAudio(); }

}  // namespace platform::testing
