// Real numbers as text, against the C library on the same values: writing
// with doubleToText (16 significant digits) against snprintf "%.16e" and
// std::to_chars (scientific, 16 places), and reading with textToReal against
// strtod on the same texts.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

// Half random bit patterns of finite values, half short decimals of every
// magnitude the fixed and the exponent form serve.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 random(42);
    std::vector<double> out;
    while (out.size() < 4096) {
      if (out.size() % 2 == 0) {
        const uint64_t bits = random();
        if (((bits >> 52) & 0x7ff) == 0x7ff) continue;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out.push_back(d);
      } else {
        const std::string text = std::to_string(random() % 100000000) + "e" +
                                 std::to_string(static_cast<int>(random() % 30) - 15);
        out.push_back(std::strtod(text.c_str(), nullptr));
      }
    }
    return out;
  }();
  return v;
}

// The texts the runtime writes for those values.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> out;
    for (double d : values()) out.emplace_back(rt::cStr(rt::doubleToText(d)));
    return out;
  }();
  return t;
}

void DoubleToText(benchmark::State& state) {
  const auto& v = values();
  std::size_t i = 0;
  for (auto _ : state) {
    rt::RtString s = rt::doubleToText(v[i++ % v.size()]);
    benchmark::DoNotOptimize(s.text);
  }
}
BENCHMARK(DoubleToText);

void SnprintfE16(benchmark::State& state) {
  const auto& v = values();
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.16e", v[i++ % v.size()]);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(SnprintfE16);

void ToCharsScientific16(benchmark::State& state) {
  const auto& v = values();
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v[i++ % v.size()],
                           std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(ToCharsScientific16);

// The text is passed by value, as every call of the statement passes it.
void TextToReal(benchmark::State& state) {
  const auto& t = texts();
  std::size_t i = 0;
  for (auto _ : state) {
    double d = rt::textToReal(rt::RtString(t[i++ % t.size()].c_str()));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(TextToReal);

void Strtod(benchmark::State& state) {
  const auto& t = texts();
  std::size_t i = 0;
  for (auto _ : state) {
    double d = std::strtod(t[i++ % t.size()].c_str(), nullptr);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(Strtod);

}  // namespace
