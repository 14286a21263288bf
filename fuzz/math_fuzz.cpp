// The arithmetic statements over arbitrary bit patterns, with the
// floating-point traps on as a program runs: any NaN, infinity, zero divisor
// or most negative integer must give a defined result, never a trap, a
// sanitizer report or a broken invariant.
//
// The library's error lines would flood the log, so the target asks the
// fuzzer to send its own stderr to /dev/null (the fuzzer keeps a copy of the
// stream for its reports).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/numeric/fpu.h"
#include "runtime/runtime.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  template <class T>
  T take() {
    T value{};
    size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

std::vector<char*> arguments;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  arguments.assign(*argv, *argv + *argc);
  static char quietStderr[] = "-close_fd_mask=2";
  arguments.push_back(quietStderr);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  auto op = in.take<uint8_t>();
  auto x = in.take<double>();
  auto y = in.take<double>();
  auto a = in.take<int32_t>();
  auto b = in.take<int32_t>();
  auto f = in.take<float>();
  auto g = in.take<float>();

  volatile double reals[21];  // volatile: every call is made and kept
  volatile int32_t whole[5];
  volatile int16_t small[6];
  platform::fpu::enableTraps();
  switch (op % 4) {
    case 0:
      reals[0] = rt::sine(x);
      reals[1] = rt::cosine(x);
      reals[2] = rt::tangent(x);
      reals[3] = rt::hyperbolicSine(x);
      reals[4] = rt::hyperbolicCosine(x);
      reals[5] = rt::hyperbolicTangent(x);
      reals[6] = rt::arcSine(x);
      reals[7] = rt::arcCosine(x);
      reals[8] = rt::arcTangent(x);
      reals[9] = rt::naturalLog(x);
      reals[10] = rt::commonLog(x);
      reals[11] = rt::exponential(x);
      reals[12] = rt::squareRoot(x);
      reals[13] = rt::arcTangent2(x, y);
      reals[14] = rt::power(x, y);
      break;
    case 1:
      whole[0] = rt::modulo(a, b);
      whole[1] = rt::smallestDivisor(a);
      whole[2] = rt::absLong(a);
      whole[3] = rt::minOf(a, b);
      whole[4] = rt::maxOf(a, b);
      small[0] = rt::absInt(static_cast<int16_t>(a));
      small[1] = rt::minOf(static_cast<int16_t>(a), static_cast<int16_t>(b));
      small[2] = rt::maxOf(static_cast<int16_t>(a), static_cast<int16_t>(b));
      break;
    case 2:
      reals[15] = rt::absFloat(f);
      reals[16] = rt::absReal(x);
      reals[17] = rt::minOf(f, g);
      reals[18] = rt::maxOf(f, g);
      reals[19] = rt::minOf(x, y);
      reals[20] = rt::maxOf(x, y);
      small[3] = rt::signOf(f);
      small[4] = rt::signOf(x);
      break;
    default: {
      rt::RtString money = rt::moneyText(x);
      platform::fpu::disableTraps();
      const char* text = rt::cStr(money);
      if (text[0] != '$' && !(text[0] == '-' && text[1] == '$')) std::abort();
      break;
    }
  }
  platform::fpu::disableTraps();

  // The invariants that hold over the whole range.
  if (op % 4 == 1) {
    if (b > 0 && (whole[0] < 0 || whole[0] >= b)) std::abort();
    if (b == 0 && whole[0] != a) std::abort();
    uint32_t m = a < 0 ? 0U - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    if (whole[1] > 1 && m % static_cast<uint32_t>(whole[1]) != 0) std::abort();
    if (whole[1] < 0) std::abort();
  }
  if (op % 4 == 2 && small[3] != 1 && small[3] != -1) std::abort();
  return 0;
}
