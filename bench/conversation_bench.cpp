// The number scanners against the C library's strtol and strtod and the C++
// library's std::from_chars on the same typical typed lines, in one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/console/number_scanning.h"

namespace {

// Every value fits int32_t, the last but one being its maximum, so no scanner is timed on an
// overflow. 65537 is already beyond 16 bits.
const char* const wholeLines[] = {"1", "2", "42", "-12", "65537", "123456", "2147483647", "7"};
// Mixes plain fractions, signs, both exponent letters and a whole number, so the scanners pass
// through their different branches.
const char* const realLines[] = {"1.5",    "-0.25", "3.14159", "1E3",
                                 "2.5e-3", "100",   "0.3",     "-42.125"};

// Taking the array by reference keeps its length N, which the range-based loop needs. The strings
// are built here, ahead of the timed loops, so their construction is not measured.
template <std::size_t N>
std::vector<rt::RtString> texts(const char* const (&lines)[N]) {
  std::vector<rt::RtString> out;
  for (const char* line : lines) out.emplace_back(line);
  return out;
}

// Both results go through DoNotOptimize, which keeps the compiler from removing a scan whose
// outcome is otherwise unused.
void scanIntegerLines(benchmark::State& state) {
  const std::vector<rt::RtString> lines = texts(wholeLines);
  for (auto _ : state) {
    for (const rt::RtString& line : lines) {
      int32_t value = 0;
      int16_t code = 0;
      rt::scanInteger(line, value, code);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(code);
    }
  }
  // One iteration scans the whole list, so eight lines count as eight items and the reported rate
  // is lines per second, comparable between the benchmarks.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(scanIntegerLines);

// Reads the same RtString objects as scanIntegerLines; the cStr call is inside the timed loop and
// counts toward the result.
void strtolLines(benchmark::State& state) {
  const std::vector<rt::RtString> lines = texts(wholeLines);
  for (auto _ : state) {
    for (const rt::RtString& line : lines) {
      char* end = nullptr;
      long value = std::strtol(rt::cStr(line), &end, 10);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(strtolLines);

// std::from_chars of every line into a T, the lines as std::string.
template <class T, std::size_t N>
void fromCharsLines(benchmark::State& state, const char* const (&texts)[N]) {
  // The parameter texts hides the function of that name here. std::string knows its length, so
  // finding the end of a line costs no search for the terminator.
  const std::vector<std::string> lines(std::begin(texts), std::end(texts));
  for (auto _ : state) {
    for (const std::string& line : lines) {
      // T selects the from_chars overload: int32_t parses in base 10, double in the general format
      // that accepts an exponent.
      T value = 0;
      auto r = std::from_chars(line.data(), line.data() + line.size(), value);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(r.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

// Only T is given; N is deduced from the array.
void fromCharsWholeLines(benchmark::State& state) { fromCharsLines<int32_t>(state, wholeLines); }
BENCHMARK(fromCharsWholeLines);

// Same shape as scanIntegerLines, with double results over realLines.
void scanRealLines(benchmark::State& state) {
  const std::vector<rt::RtString> lines = texts(realLines);
  for (auto _ : state) {
    for (const rt::RtString& line : lines) {
      double value = 0;
      int16_t code = 0;
      rt::scanReal(line, value, code);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(code);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(scanRealLines);

// strtod follows the C locale's decimal point, which is '.' unless the program calls setlocale;
// from_chars ignores the locale.
void strtodLines(benchmark::State& state) {
  const std::vector<rt::RtString> lines = texts(realLines);
  for (auto _ : state) {
    for (const rt::RtString& line : lines) {
      char* end = nullptr;
      double value = std::strtod(rt::cStr(line), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(strtodLines);

void fromCharsRealLines(benchmark::State& state) { fromCharsLines<double>(state, realLines); }
BENCHMARK(fromCharsRealLines);

}  // namespace
