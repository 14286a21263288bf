// The audio callback's work: one 256-sample buffer of the speaker's square
// wave, against filling the same buffer with a constant (the least any
// callback does) and against a sine tone computed with std::sin.
//
// And the device on SDL's disk driver (SDL_AUDIODRIVER=disk, written to
// /dev/null): the CPU time of the whole process during a 5 s wait for a key
// right after a beep and once a beep has sounded, against the same wait
// with no device; and the time from toneOn to the first buffer of the tone
// handed to the device, after a wait held the device still and on a device
// let go.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/input/keyboard.h"
#include "platform/input/stream_keyboard.h"
#include "platform/input/waits.h"
#include "platform/sdl/audio.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/testing/testing.h"

namespace {

constexpr int samples = 256;
constexpr int rateHz = 48000;

void SquareWaveBuffer(benchmark::State& s) {
  int16_t buffer[samples];
  uint32_t phase = 0;
  for (auto _ : s) {
    platform::sdl::renderSquareWave(buffer, samples, 440, rateHz, phase);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SquareWaveBuffer);

void PeerConstantFill(benchmark::State& s) {
  int16_t buffer[samples];
  int16_t value = 6000;
  for (auto _ : s) {
    benchmark::DoNotOptimize(value);
    std::fill(buffer, buffer + samples, value);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PeerConstantFill);

void PeerSineBuffer(benchmark::State& s) {
  int16_t buffer[samples];
  double phase = 0;
  const double step = 2 * M_PI * 440 / rateHz;
  for (auto _ : s) {
    for (int16_t& v : buffer) {
      v = static_cast<int16_t>(6000 * std::sin(phase));
      phase = std::fmod(phase + step, 2 * M_PI);
    }
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PeerSineBuffer);

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int64_t steadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The speaker on the disk driver and a keyboard on a pipe that the
// benchmark types into. The typist is a thread of the benchmark's, made
// once: one made and joined for each wait would put its own start and end
// (about 0.1 ms of processor time) into the wait's figure.
struct Device {
  int keys[2] = {-1, -1};
  std::mutex mutex;
  std::condition_variable asked;
  int typeAfterMs = -1;  // the key asked for and not yet being typed
  bool ending = false;
  std::thread typist;

  Device() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    platform::clock::useReal();
    platform::speaker::setBackend(platform::sdl::speakerBackend());
    if (pipe(keys) != 0) std::abort();
    platform::keyboard::setBackend(platform::keyboard::streamBackend(keys[0]));
    typist = std::thread([this] { type(); });
  }
  ~Device() {
    {
      std::lock_guard lock(mutex);
      ending = true;
    }
    asked.notify_one();
    typist.join();
  }
  // readKey, with a key typed after ms.
  void waitForKey(int ms) {
    {
      std::lock_guard lock(mutex);
      typeAfterMs = ms;
    }
    asked.notify_one();
    platform::waits::readKey();
  }

 private:
  void type() {
    std::unique_lock lock(mutex);
    for (;;) {
      asked.wait(lock, [this] { return ending || typeAfterMs >= 0; });
      if (ending) return;
      const int ms = std::exchange(typeAfterMs, -1);
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      if (write(keys[1], "k", 1) != 1) std::abort();
      lock.lock();
    }
  }
};

// CPU milliseconds of the process in a 5 s wait for a key ("Press any
// key..."): right after a beep (the device opened, the beep's 100 ms of
// sound handed over during the wait), once the beep has sounded (the
// device open and kept for its second), or with no device.
enum class Beep { none, justBefore, sounded };
void waitCpu(benchmark::State& s, Beep beep) {
  static Device device;
  for (auto _ : s) {
    if (beep != Beep::none) platform::speaker::bell();
    if (beep == Beep::sounded) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const double before = cpuSeconds();
    device.waitForKey(5000);
    s.counters["cpu_ms_per_5s"] = (cpuSeconds() - before) * 1000;
  }
}
void WaitAfterBeepCpu(benchmark::State& s) { waitCpu(s, Beep::justBefore); }
void WaitAfterSoundedBeepCpu(benchmark::State& s) { waitCpu(s, Beep::sounded); }
void PeerWaitWithoutDeviceCpu(benchmark::State& s) { waitCpu(s, Beep::none); }
BENCHMARK(WaitAfterBeepCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WaitAfterSoundedBeepCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerWaitWithoutDeviceCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// From toneOn to the tone's first buffer handed to the device (manual
// time): the device held still by a 50 ms wait before, or let go (as after
// a wait of more than a second), so that toneOn opens it again.
void toneStart(benchmark::State& s, bool closed) {
  static Device device;
  platform::speaker::toneOn(440);
  platform::speaker::toneOff();
  for (auto _ : s) {
    if (closed) {
      platform::testing::closeAudio();
    } else {
      device.waitForKey(50);
    }
    const int64_t before = steadyUs();
    platform::speaker::toneOn(440);
    int64_t started = 0;
    while ((started = platform::sdl::soundStartedUs()) < before) std::this_thread::yield();
    platform::speaker::toneOff();
    s.SetIterationTime(static_cast<double>(started - before) / 1e6);
  }
}
void ToneStartAfterStillWait(benchmark::State& s) { toneStart(s, false); }
void ToneStartOnClosedDevice(benchmark::State& s) { toneStart(s, true); }
BENCHMARK(ToneStartAfterStillWait)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ToneStartOnClosedDevice)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
