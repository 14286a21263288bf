// The string value against std::string doing the same work in the same run.
//
// Each pair runs the runtime's operation and the std::string peer on equal
// texts. "Std" mirrors the runtime's passing convention (the further operand
// is the operation's own copy, the result a new value); "StdRef" is the
// idiomatic std::string code with const references, for reference. The
// allocation counter of the assignment benchmark reads the string value's
// own count of buffers it took.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/runtime.h"

namespace {

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Overwriting a variable with texts no longer than its longest one.
void AssignFits_Rt(benchmark::State& state) {
  const std::string longest = letters(64), shorter = letters(40);
  rt::RtString target(longest.c_str());
  const std::size_t before = rt::stringAllocations();
  bool flip = false;
  for (auto _ : state) {
    rt::assignText(target, (flip = !flip) ? shorter.c_str() : longest.c_str());
    benchmark::DoNotOptimize(target.text);
  }
  state.counters["allocations"] = static_cast<double>(rt::stringAllocations() - before);
}
BENCHMARK(AssignFits_Rt);

void AssignFits_Std(benchmark::State& state) {
  const std::string longest = letters(64), shorter = letters(40);
  std::string target = longest;
  bool flip = false;
  for (auto _ : state) {
    target.assign((flip = !flip) ? shorter.c_str() : longest.c_str());
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(AssignFits_Std);

// left + right, both of state.range(0) characters.
void Concat_Rt(benchmark::State& state) {
  const std::string text = letters(static_cast<std::size_t>(state.range(0)));
  rt::RtString left(text.c_str()), right(text.c_str());
  for (auto _ : state) {
    rt::RtString joined = rt::concat(left, right);
    benchmark::DoNotOptimize(joined.text);
  }
}

std::string concatStd(const std::string& left, std::string right) {
  std::string joined = left + right;
  if (joined.size() > 256) joined.resize(256);
  return joined;
}

void Concat_Std(benchmark::State& state) {
  const std::string left = letters(static_cast<std::size_t>(state.range(0))), right = left;
  for (auto _ : state) {
    std::string joined = concatStd(left, right);
    benchmark::DoNotOptimize(joined.data());
  }
}

void Concat_StdRef(benchmark::State& state) {
  const std::string left = letters(static_cast<std::size_t>(state.range(0))), right = left;
  for (auto _ : state) {
    std::string joined = left + right;
    benchmark::DoNotOptimize(joined.data());
  }
}
BENCHMARK(Concat_Rt)->Arg(8)->Arg(40)->Arg(150);
BENCHMARK(Concat_Std)->Arg(8)->Arg(40)->Arg(150);
BENCHMARK(Concat_StdRef)->Arg(8)->Arg(40)->Arg(150);

// A slice of state.range(0) characters from the middle of an 80-character
// line, the walk of a scanner (one character) included.
void StrMid_Rt(benchmark::State& state) {
  const rt::RtString line(letters(80).c_str());
  const auto count = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    rt::RtString part = rt::strMid(line, 10, static_cast<int16_t>(10 + count - 1));
    benchmark::DoNotOptimize(part.text);
  }
}

std::string midStd(std::string text, int first, int last) {
  if (last < first || first < 0 || static_cast<std::size_t>(first) >= text.size()) return {};
  if (last - first > 256) last = first + 256;
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

void StrMid_Std(benchmark::State& state) {
  const std::string line = letters(80);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string part = midStd(line, 10, 10 + count - 1);
    benchmark::DoNotOptimize(part.data());
  }
}

void StrMid_StdRef(benchmark::State& state) {
  const std::string line = letters(80);
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::string part = line.substr(10, count);
    benchmark::DoNotOptimize(part.data());
  }
}
BENCHMARK(StrMid_Rt)->Arg(1)->Arg(20)->Arg(60);
BENCHMARK(StrMid_Std)->Arg(1)->Arg(20)->Arg(60);
BENCHMARK(StrMid_StdRef)->Arg(1)->Arg(20)->Arg(60);

// Looking for a 6-character word near the end of a text of state.range(0)
// characters.
std::string haystack(std::size_t n) {
  std::string s = letters(n - 6);
  return s + "needle";
}

void StrFind_Rt(benchmark::State& state) {
  const rt::RtString text(haystack(static_cast<std::size_t>(state.range(0))).c_str()),
      sought("needle");
  for (auto _ : state) {
    rt::RtString found = rt::strFind(text, sought);
    benchmark::DoNotOptimize(found.text);
  }
}

std::string findStd(std::string text, std::string sought) {
  return !sought.empty() && text.find(sought) != std::string::npos ? sought : std::string();
}

void StrFind_Std(benchmark::State& state) {
  const std::string text = haystack(static_cast<std::size_t>(state.range(0))), sought = "needle";
  for (auto _ : state) {
    std::string found = findStd(text, sought);
    benchmark::DoNotOptimize(found.data());
  }
}

void StrFind_StdRef(benchmark::State& state) {
  const std::string text = haystack(static_cast<std::size_t>(state.range(0))), sought = "needle";
  for (auto _ : state) {
    const bool hit = text.find(sought) != std::string::npos;
    std::string found = hit ? sought : std::string();
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(StrFind_Rt)->Arg(40)->Arg(250);
BENCHMARK(StrFind_Std)->Arg(40)->Arg(250);
BENCHMARK(StrFind_StdRef)->Arg(40)->Arg(250);

}  // namespace
