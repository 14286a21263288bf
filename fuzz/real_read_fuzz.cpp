// Reading reals: any text of the bytes 1-255, of any length, gives a number
// that is not a not-a-number value, with the traps on, through every entry
// point alike.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/numeric/fpu.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) text.push_back(static_cast<char>(data[i]));
  }
  platform::fpu::enableTraps();
  const double value = rt::textToReal(rt::RtString(text.c_str()));
  const float single = rt::textToFloat(rt::RtString(text.c_str()));
  rt::RtString kept(text.c_str());
  const double again = rt::doubleOf(kept);
  const float singleAgain = rt::floatOf(kept);
  platform::fpu::disableTraps();
  if (std::isnan(value) || std::isnan(single)) std::abort();
  if (again != value || std::signbit(again) != std::signbit(value)) std::abort();
  if (singleAgain != single) std::abort();
  if (std::string(rt::cStr(kept)) != text) std::abort();
  return 0;
}
