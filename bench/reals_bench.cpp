// Real numbers as text, against the C and C++ libraries on the same values.
//
// Writing: doubleToText (16 significant digits, a new RtString) against
// snprintf "%.15e" and std::to_chars (scientific, 15 places), both of which
// give 16 significant digits as well. Reading: textToReal (the text passed
// as a program passes a variable: copied into the call) against strtod and
// std::from_chars on the same texts; so is scanReal, the validating scanner
// of typed input, which takes its line by reference.
//
// The inputs are what programs meet: numbers as typed (42, 3.5, -0.25, 1E3),
// money amounts (1234.56), counts (17, 2048), measured values written with
// 16 significant digits (3.141592653589793, 0.0001234567890123457) and
// random decimals (1 to 17 digits, a power of ten from 10^-20 to 10^20).
// Random bit patterns of finite doubles, where strtod is at its slowest, are
// a row of their own; "mixed" is the older input set (half bit patterns,
// half short decimals), kept for comparison with earlier figures.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

enum class Kind { typed, money, counts, digits16, decimals, bits, mixed };

double finiteBits(std::mt19937_64& random) {
  for (;;) {
    const uint64_t bits = random();
    if (((bits >> 52) & 0x7ff) == 0x7ff) continue;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
}

std::string printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// One text of the kind, as a person or a program would write it.
std::string sampleText(Kind kind, std::mt19937_64& random) {
  switch (kind) {
    case Kind::typed: {
      static const char* const typed[] = {"42",   "3.5", "-0.25", "1E3",  "2.5e-3", "100",
                                          "0.3",  "7",   "-12",   "1.75", "12.5",   "1000",
                                          "0.05", "-1",  "9.99",  "60"};
      return typed[random() % 16];
    }
    case Kind::money:
      return std::to_string(random() % 100000) + "." + std::to_string(10 + random() % 90);
    case Kind::counts: return std::to_string(random() % (random() % 2 ? 100 : 100000));
    case Kind::digits16: {
      // log-uniform from 10^-4 to 10^6
      const double magnitude = std::pow(10.0, static_cast<double>(random() % 10000) / 1000.0 - 4.0);
      const double v = magnitude * (1.0 + static_cast<double>(random() % 1000000) / 1e6);
      return printed(random() % 4 == 0 ? "%.15e" : "%.16g", random() % 8 == 0 ? -v : v);
    }
    case Kind::decimals: {
      std::string digits = std::to_string(1 + random() % 9);
      const int count = static_cast<int>(random() % 17);
      for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
      const int point = static_cast<int>(random() % (digits.size() + 1));
      std::string text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                         digits.substr(static_cast<std::size_t>(point));
      if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 41) - 20);
      return text;
    }
    case Kind::bits: return printed("%.15e", finiteBits(random));
    case Kind::mixed: break;
  }
  return "";
}

// The values of the kind, 4096 of them.
std::vector<double> valuesOf(Kind kind) {
  std::mt19937_64 random(42u + static_cast<unsigned>(kind));
  std::vector<double> out;
  while (out.size() < 4096) {
    if (kind == Kind::mixed) {
      if (out.size() % 2 == 0) {
        out.push_back(finiteBits(random));
      } else {
        const std::string text = std::to_string(random() % 100000000) + "e" +
                                 std::to_string(static_cast<int>(random() % 30) - 15);
        out.push_back(std::strtod(text.c_str(), nullptr));
      }
    } else {
      out.push_back(std::strtod(sampleText(kind, random).c_str(), nullptr));
    }
  }
  return out;
}

// The texts of the kind. The mixed set is the texts doubleToText wrote for
// its values, without the sign position's space (which from_chars would
// not read).
std::vector<std::string> textsOf(Kind kind) {
  std::vector<std::string> out;
  if (kind == Kind::mixed) {
    for (double d : valuesOf(kind)) {
      std::string t = rt::cStr(rt::doubleToText(d));
      out.push_back(t[0] == ' ' ? t.substr(1) : t);
    }
    return out;
  }
  std::mt19937_64 random(7u + static_cast<unsigned>(kind));
  while (out.size() < 4096) out.push_back(sampleText(kind, random));
  return out;
}

#define EACH_KIND(bench)                              \
  BENCHMARK_CAPTURE(bench, typed, Kind::typed);       \
  BENCHMARK_CAPTURE(bench, money, Kind::money);       \
  BENCHMARK_CAPTURE(bench, counts, Kind::counts);     \
  BENCHMARK_CAPTURE(bench, digits16, Kind::digits16); \
  BENCHMARK_CAPTURE(bench, decimals, Kind::decimals); \
  BENCHMARK_CAPTURE(bench, bits, Kind::bits);         \
  BENCHMARK_CAPTURE(bench, mixed, Kind::mixed)

// Runs work on the inputs in turn, one an iteration.
template <class Input, class Work>
void eachInTurn(benchmark::State& state, const std::vector<Input>& inputs, Work work) {
  std::size_t i = 0;
  for (auto _ : state) work(inputs[i++ % inputs.size()]);
}

std::vector<rt::RtString> rtTexts(Kind kind) {
  std::vector<rt::RtString> out;
  for (const std::string& s : textsOf(kind)) out.emplace_back(s.c_str());
  return out;
}

// ---- Writing

void DoubleToText(benchmark::State& state, Kind kind) {
  eachInTurn(state, valuesOf(kind), [](double v) {
    rt::RtString s = rt::doubleToText(v);
    benchmark::DoNotOptimize(s);
  });
}
EACH_KIND(DoubleToText);

void printedWith(benchmark::State& state, Kind kind, const char* format) {
  char buffer[64];
  eachInTurn(state, valuesOf(kind), [&](double v) {
    std::snprintf(buffer, sizeof buffer, format, v);
    benchmark::DoNotOptimize(buffer);
  });
}

void SnprintfE15(benchmark::State& state, Kind kind) { printedWith(state, kind, "%.15e"); }
EACH_KIND(SnprintfE15);

void ToCharsE15(benchmark::State& state, Kind kind) {
  char buffer[64];
  eachInTurn(state, valuesOf(kind), [&](double v) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 15);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(buffer);
  });
}
EACH_KIND(ToCharsE15);

// The older writing peer: "%.16e" is 17 significant digits, one more than
// doubleToText writes.
void SnprintfE16(benchmark::State& state, Kind kind) { printedWith(state, kind, "%.16e"); }
BENCHMARK_CAPTURE(SnprintfE16, mixed, Kind::mixed);

// ---- Reading

void TextToReal(benchmark::State& state, Kind kind) {
  eachInTurn(state, rtTexts(kind), [](const rt::RtString& text) {
    double d = rt::textToReal(text);
    benchmark::DoNotOptimize(d);
  });
}
EACH_KIND(TextToReal);

void ScanReal(benchmark::State& state, Kind kind) {
  eachInTurn(state, rtTexts(kind), [](const rt::RtString& text) {
    double d = 0;
    int16_t code = 0;
    rt::scanReal(text, d, code);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(code);
  });
}
EACH_KIND(ScanReal);

void Strtod(benchmark::State& state, Kind kind) {
  eachInTurn(state, textsOf(kind), [](const std::string& text) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(end);
  });
}
EACH_KIND(Strtod);

void FromChars(benchmark::State& state, Kind kind) {
  eachInTurn(state, textsOf(kind), [](const std::string& text) {
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(r.ptr);
  });
}
EACH_KIND(FromChars);

}  // namespace
