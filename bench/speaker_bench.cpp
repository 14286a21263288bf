// The audio callback's work: one 256-sample buffer of the speaker's square
// wave, against filling the same buffer with a constant (the least any
// callback does) and against a sine tone computed with std::sin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sdl/audio.h"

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

}  // namespace
