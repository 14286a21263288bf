// The string value against std::string doing the same work in the same run.
//
// Each row runs the runtime's operation as a program calls it (a variable
// passed by value is copied into the call, a temporary is handed over) and
// the std::string code a C++ programmer would write for the same job:
// s[i], size(), find, +=, substr, std::to_string. Those pairs are X_Rt and
// X_Std. The rows X_StdConvention keep the older peer, std::string made to
// follow the runtime's passing convention (the further operand copied into
// the call, the result a new string), for what the convention itself costs.
// The allocation counter reads the string value's own count of the heap
// buffers it took (kept ones included) per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

// A screen line of 78 characters, as a program reads or builds one.
const std::string line78 =
    "The Tovrin gives you a cup of tea, two biscuits and a slice of lemon cake now.";

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The same text of state.range(0) characters: a line of words.
std::string words(std::size_t n) {
  std::string s;
  while (s.size() < n) s += line78;
  s.resize(n);
  return s;
}

void countAllocations(benchmark::State& state, std::size_t heapBefore) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["heap"] =
      static_cast<double>(rt::heapStringAllocations() - heapBefore) / iterations;
}

// ---- A character walk: the code of every character of a line, one at a
// time, as a scanner written in the language does it.

void Walk_Rt(benchmark::State& state) {
  const rt::RtString line(line78.c_str());
  const auto n = rt::strLen(line);
  const std::size_t heap = rt::heapStringAllocations();
  for (auto _ : state) {
    for (int16_t i = 0; i < n; ++i) {
      int16_t code = rt::strAsc(rt::strMid(line, i, i));
      benchmark::DoNotOptimize(code);
    }
  }
  countAllocations(state, heap);
}
BENCHMARK(Walk_Rt);

// The same walk with charAt, which takes the line by reference: no copy.
void WalkCharAt_Rt(benchmark::State& state) {
  const rt::RtString line(line78.c_str());
  const auto n = rt::strLen(line);
  for (auto _ : state) {
    for (int16_t i = 0; i < n; ++i) {
      int16_t code = rt::strAsc(rt::charAt(line, i));
      benchmark::DoNotOptimize(code);
    }
  }
}
BENCHMARK(WalkCharAt_Rt);

void Walk_Std(benchmark::State& state) {
  const std::string line = line78;
  for (auto _ : state) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      int16_t code = static_cast<signed char>(line[i]);
      benchmark::DoNotOptimize(code);
    }
  }
}
BENCHMARK(Walk_Std);

// The same steps on std::string: the one-character string cut out, then
// its first character read.
void Walk_StdSteps(benchmark::State& state) {
  const std::string line = line78;
  for (auto _ : state) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      int16_t code = static_cast<signed char>(line.substr(i, 1)[0]);
      benchmark::DoNotOptimize(code);
    }
  }
}
BENCHMARK(Walk_StdSteps);

// ---- The length of a text of state.range(0) characters.

void Length_Rt(benchmark::State& state) {
  rt::RtString text(words(static_cast<std::size_t>(state.range(0))).c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    int16_t n = rt::strLen(text);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(Length_Rt)->Arg(10)->Arg(200);

void Length_Std(benchmark::State& state) {
  std::string text = words(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::size_t n = text.size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(Length_Std)->Arg(10)->Arg(200);

// ---- Whether a word occurs in a line: one that does not ("coffee"), and
// one in the middle ("biscuits").

void Find_Rt(benchmark::State& state, const char* word) {
  const rt::RtString line(line78.c_str()), sought(word);
  for (auto _ : state) {
    const bool hit = rt::strLen(rt::strFind(line, sought)) != 0;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK_CAPTURE(Find_Rt, miss, "coffee");
BENCHMARK_CAPTURE(Find_Rt, hit, "biscuits");

void Find_Std(benchmark::State& state, const char* word) {
  const std::string line = line78, sought = word;
  for (auto _ : state) {
    const bool hit = line.find(sought) != std::string::npos;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK_CAPTURE(Find_Std, miss, "coffee");
BENCHMARK_CAPTURE(Find_Std, hit, "biscuits");

// ---- A word cut out of a line (10 characters from position 23).

void Word_Rt(benchmark::State& state) {
  const rt::RtString line(line78.c_str());
  for (auto _ : state) {
    rt::RtString word = rt::strMid(line, 23, 32);
    benchmark::DoNotOptimize(word);
  }
}
BENCHMARK(Word_Rt);

void Word_Std(benchmark::State& state) {
  const std::string line = line78;
  for (auto _ : state) {
    std::string word = line.substr(23, 10);
    benchmark::DoNotOptimize(word);
  }
}
BENCHMARK(Word_Std);

// ---- Building a line: a sentence of literals, a name and a count in one
// expression, and a line grown word by word into the same variable.

void Sentence_Rt(benchmark::State& state) {
  const rt::RtString name("Mrs Hudson");
  int32_t count = 12;
  rt::RtString line;
  for (auto _ : state) {
    rt::assign(line, rt::concatText(
                         rt::concat(rt::concatText(rt::concat(rt::RtString("The Tovrin brings "),
                                                              rt::longToText(count)),
                                                   " cups of tea for "),
                                    name),
                         "."));
    benchmark::DoNotOptimize(line);
    count = (count + 7) & 1023;
  }
}
BENCHMARK(Sentence_Rt);

void Sentence_Std(benchmark::State& state) {
  const std::string name = "Mrs Hudson";
  int32_t count = 12;
  std::string line;
  for (auto _ : state) {
    line = "The Tovrin brings " + std::to_string(count) + " cups of tea for " + name + ".";
    benchmark::DoNotOptimize(line);
    count = (count + 7) & 1023;
  }
}
BENCHMARK(Sentence_Std);

const char* const lineWords[] = {"The ",  "Tovrin ", "gives ",    "you ", "a ",    "cup ", "of ",
                                 "tea, ", "two ",    "biscuits ", "and ", "some ", "cake."};

void GrowLine_Rt(benchmark::State& state) {
  std::vector<rt::RtString> pieces(std::begin(lineWords), std::end(lineWords));
  rt::RtString line;
  for (auto _ : state) {
    rt::assignText(line, "");
    for (const rt::RtString& piece : pieces) rt::assign(line, rt::concat(line, piece));
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(GrowLine_Rt);

void GrowLine_Std(benchmark::State& state) {
  std::vector<std::string> pieces(std::begin(lineWords), std::end(lineWords));
  std::string line;
  for (auto _ : state) {
    line.clear();
    for (const std::string& piece : pieces) line += piece;
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(GrowLine_Std);

// The same steps on std::string: a new string of the whole line for each
// word, then assigned, as a program of the language has to.
void GrowLine_StdSteps(benchmark::State& state) {
  std::vector<std::string> pieces(std::begin(lineWords), std::end(lineWords));
  std::string line;
  for (auto _ : state) {
    line.clear();
    for (const std::string& piece : pieces) line = line + piece;
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(GrowLine_StdSteps);

// ---- Integer text: counts and amounts from 0 to a few million, and the
// 16-bit values of every size.

std::vector<int32_t> counts() {
  std::vector<int32_t> out;
  uint32_t x = 12345;
  for (int i = 0; i < 1024; ++i) {
    x = x * 1103515245u + 12345u;
    const int digits = 1 + static_cast<int>((x >> 8) % 7);  // 1 to 7 digits
    int32_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    out.push_back(static_cast<int32_t>((x >> 4) % static_cast<uint32_t>(limit)) *
                  (i % 5 == 0 ? -1 : 1));
  }
  return out;
}

void LongToText_Rt(benchmark::State& state) {
  const std::vector<int32_t> values = counts();
  std::size_t i = 0;
  for (auto _ : state) {
    rt::RtString text = rt::longToText(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(LongToText_Rt);

void LongToText_Std(benchmark::State& state) {
  const std::vector<int32_t> values = counts();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = std::to_string(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(LongToText_Std);

// ---- A typed answer compared with a word.

void Equals_Rt(benchmark::State& state) {
  rt::RtString answer("quit");
  for (auto _ : state) {
    benchmark::DoNotOptimize(answer);
    int16_t same = rt::equalsText(answer, "quit");
    benchmark::DoNotOptimize(same);
  }
}
BENCHMARK(Equals_Rt);

void Equals_Std(benchmark::State& state) {
  std::string answer = "quit";
  for (auto _ : state) {
    benchmark::DoNotOptimize(answer);
    bool same = answer == "quit";
    benchmark::DoNotOptimize(same);
  }
}
BENCHMARK(Equals_Std);

// ---- Overwriting a variable with texts no longer than its longest one.

void AssignFits_Rt(benchmark::State& state) {
  const std::string longest = letters(64), shorter = letters(40);
  rt::RtString target(longest.c_str());
  const std::size_t heap = rt::heapStringAllocations();
  bool flip = false;
  for (auto _ : state) {
    rt::assignText(target, (flip = !flip) ? shorter.c_str() : longest.c_str());
    benchmark::DoNotOptimize(target);
  }
  countAllocations(state, heap);
}
BENCHMARK(AssignFits_Rt);

void AssignFits_Std(benchmark::State& state) {
  const std::string longest = letters(64), shorter = letters(40);
  std::string target = longest;
  bool flip = false;
  for (auto _ : state) {
    target.assign((flip = !flip) ? shorter.c_str() : longest.c_str());
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(AssignFits_Std);

// ---- The older rows: each operation on letters, against std::string that
// follows the passing convention and against the idiomatic code.

// left + right, both of state.range(0) characters.
void Concat_Rt(benchmark::State& state) {
  const std::string text = letters(static_cast<std::size_t>(state.range(0)));
  rt::RtString left(text.c_str()), right(text.c_str());
  for (auto _ : state) {
    rt::RtString joined = rt::concat(left, right);
    benchmark::DoNotOptimize(joined);
  }
}

std::string concatStd(const std::string& left, std::string right) {
  std::string joined = left + right;
  if (joined.size() > 256) joined.resize(256);
  return joined;
}

void Concat_StdConvention(benchmark::State& state) {
  const std::string left = letters(static_cast<std::size_t>(state.range(0))), right = left;
  for (auto _ : state) {
    std::string joined = concatStd(left, right);
    benchmark::DoNotOptimize(joined);
  }
}

void Concat_Std(benchmark::State& state) {
  const std::string left = letters(static_cast<std::size_t>(state.range(0))), right = left;
  for (auto _ : state) {
    std::string joined = left + right;
    benchmark::DoNotOptimize(joined);
  }
}
BENCHMARK(Concat_Rt)->Arg(8)->Arg(40)->Arg(150);
BENCHMARK(Concat_StdConvention)->Arg(8)->Arg(40)->Arg(150);
BENCHMARK(Concat_Std)->Arg(8)->Arg(40)->Arg(150);

// A slice of state.range(0) characters from the middle of an 80-character
// line, the walk of a scanner (one character) included.
void StrMid_Rt(benchmark::State& state) {
  const rt::RtString line(letters(80).c_str());
  const auto count = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    rt::RtString part = rt::strMid(line, 10, static_cast<int16_t>(10 + count - 1));
    benchmark::DoNotOptimize(part);
  }
}

std::string midStd(std::string text, int first, int last) {
  if (last < first || first < 0 || static_cast<std::size_t>(first) >= text.size()) return {};
  if (last - first > 256) last = first + 256;
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

void StrMid_StdConvention(benchmark::State& state) {
  const std::string line = letters(80);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string part = midStd(line, 10, 10 + count - 1);
    benchmark::DoNotOptimize(part);
  }
}

void StrMid_Std(benchmark::State& state) {
  const std::string line = letters(80);
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::string part = line.substr(10, count);
    benchmark::DoNotOptimize(part);
  }
}
BENCHMARK(StrMid_Rt)->Arg(1)->Arg(20)->Arg(60);
BENCHMARK(StrMid_StdConvention)->Arg(1)->Arg(20)->Arg(60);
BENCHMARK(StrMid_Std)->Arg(1)->Arg(20)->Arg(60);

// Looking for a 6-character word at the end of a text of state.range(0)
// characters.
std::string haystack(std::size_t n) { return letters(n - 6) + "needle"; }

void StrFind_Rt(benchmark::State& state) {
  const rt::RtString text(haystack(static_cast<std::size_t>(state.range(0))).c_str()),
      sought("needle");
  for (auto _ : state) {
    rt::RtString found = rt::strFind(text, sought);
    benchmark::DoNotOptimize(found);
  }
}

std::string findStd(std::string text, std::string sought) {
  return !sought.empty() && text.find(sought) != std::string::npos ? sought : std::string();
}

void StrFind_StdConvention(benchmark::State& state) {
  const std::string text = haystack(static_cast<std::size_t>(state.range(0))), sought = "needle";
  for (auto _ : state) {
    std::string found = findStd(text, sought);
    benchmark::DoNotOptimize(found);
  }
}

void StrFind_Std(benchmark::State& state) {
  const std::string text = haystack(static_cast<std::size_t>(state.range(0))), sought = "needle";
  for (auto _ : state) {
    const bool hit = text.find(sought) != std::string::npos;
    std::string found = hit ? sought : std::string();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(StrFind_Rt)->Arg(40)->Arg(250);
BENCHMARK(StrFind_StdConvention)->Arg(40)->Arg(250);
BENCHMARK(StrFind_Std)->Arg(40)->Arg(250);

}  // namespace
