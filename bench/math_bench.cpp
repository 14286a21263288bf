// The arithmetic statements against the C library on the same arguments in
// the same run.
//
// Each pair computes one function over the same 1024 arguments of its
// ordinary range per iteration, storing each result: "_Rt" through the runtime statement (and the
// platform's mathematical library beneath it), "_C" the C library's function
// called directly. "_RtTrapsOn" runs the runtime's statement with the
// floating-point traps on, as a program runs. The smallest divisor of the
// largest 32-bit prime is timed on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/numeric/fpu.h"
#include "runtime/runtime.h"

namespace {

constexpr int count = 1024;

std::vector<double> uniform(double low, double high, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> pick(low, high);
  std::vector<double> values(count);
  for (double& v : values) v = pick(random);
  return values;
}

template <class F>
void unary(benchmark::State& state, double low, double high, F f) {
  const std::vector<double> xs = uniform(low, high, 1);
  std::vector<double> results(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < results.size(); ++i) results[i] = f(xs[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <class F>
void binary(benchmark::State& state, double low1, double high1, double low2, double high2, F f) {
  const std::vector<double> as = uniform(low1, high1, 2), bs = uniform(low2, high2, 3);
  std::vector<double> results(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < results.size(); ++i) results[i] = f(as[i], bs[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

#define UNARY_PAIR(Name, low, high, rtFunction, cFunction)       \
  void Name##_Rt(benchmark::State& s) {                          \
    unary(s, low, high, [](double x) { return rtFunction(x); }); \
  }                                                              \
  void Name##_C(benchmark::State& s) {                           \
    unary(s, low, high, [](double x) { return cFunction(x); });  \
  }                                                              \
  BENCHMARK(Name##_Rt);                                          \
  BENCHMARK(Name##_C);

UNARY_PAIR(Sine, -10, 10, rt::sine, std::sin)
UNARY_PAIR(Cosine, -10, 10, rt::cosine, std::cos)
UNARY_PAIR(Tangent, -10, 10, rt::tangent, std::tan)
UNARY_PAIR(HyperbolicSine, -5, 5, rt::hyperbolicSine, std::sinh)
UNARY_PAIR(HyperbolicCosine, -5, 5, rt::hyperbolicCosine, std::cosh)
UNARY_PAIR(HyperbolicTangent, -5, 5, rt::hyperbolicTangent, std::tanh)
UNARY_PAIR(ArcSine, -1, 1, rt::arcSine, std::asin)
UNARY_PAIR(ArcCosine, -1, 1, rt::arcCosine, std::acos)
UNARY_PAIR(ArcTangent, -100, 100, rt::arcTangent, std::atan)
UNARY_PAIR(NaturalLog, 1e-3, 1e3, rt::naturalLog, std::log)
UNARY_PAIR(CommonLog, 1e-3, 1e3, rt::commonLog, std::log10)
UNARY_PAIR(Exponential, -50, 50, rt::exponential, std::exp)
UNARY_PAIR(SquareRoot, 0, 1e6, rt::squareRoot, std::sqrt)

void ArcTangent2_Rt(benchmark::State& s) {
  binary(s, -10, 10, -10, 10, [](double y, double x) { return rt::arcTangent2(y, x); });
}
void ArcTangent2_C(benchmark::State& s) {
  binary(s, -10, 10, -10, 10, [](double y, double x) { return std::atan2(y, x); });
}
void Power_Rt(benchmark::State& s) {
  binary(s, 1e-2, 100, -10, 10, [](double x, double y) { return rt::power(x, y); });
}
void Power_C(benchmark::State& s) {
  binary(s, 1e-2, 100, -10, 10, [](double x, double y) { return std::pow(x, y); });
}
BENCHMARK(ArcTangent2_Rt);
BENCHMARK(ArcTangent2_C);
BENCHMARK(Power_Rt);
BENCHMARK(Power_C);

void Sine_RtTrapsOn(benchmark::State& s) {
  platform::fpu::enableTraps();
  unary(s, -10, 10, [](double x) { return rt::sine(x); });
  platform::fpu::disableTraps();
}
void Power_RtTrapsOn(benchmark::State& s) {
  platform::fpu::enableTraps();
  binary(s, 1e-2, 100, -10, 10, [](double x, double y) { return rt::power(x, y); });
  platform::fpu::disableTraps();
}
BENCHMARK(Sine_RtTrapsOn);
BENCHMARK(Power_RtTrapsOn);

void SmallestDivisorOfLargestPrime(benchmark::State& state) {
  int32_t n = 2147483647;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(rt::smallestDivisor(n));
  }
}
BENCHMARK(SmallestDivisorOfLargestPrime)->Unit(benchmark::kMicrosecond);

}  // namespace
