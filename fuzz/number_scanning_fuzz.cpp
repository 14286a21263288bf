// Fuzzes the whole-number and the real scanner with any bytes, the
// floating-point traps on as in a running program: no crash, no trap, and
// codes that always name a position inside the text or just past it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/numeric/fpu.h"
#include "runtime/console/number_scanning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool trapsOn = (platform::fpu::enableTraps(), true);
  (void)trapsOn;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.erase(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
  const rt::RtString text(bytes.c_str());
  const int length = static_cast<int>(bytes.size());

  int32_t whole = 0;
  int16_t wholeCode = 0;
  rt::scanInteger(text, whole, wholeCode);
  double real = 0;
  int16_t realCode = 0;
  rt::scanReal(text, real, realCode);
  float single = 0;
  int16_t singleCode = 0;
  rt::scanSingle(text, single, singleCode);

  for (int16_t code : {wholeCode, realCode}) {
    if (code == rt::nothingTyped) {
      if (bytes.find_first_not_of(' ') != std::string::npos) std::abort();
    } else if (code != 0 && std::abs(static_cast<int>(code)) > length + 1) {
      std::abort();
    }
  }
  // Every valid whole number is a valid real; a real is never a NaN.
  if (wholeCode == 0 && realCode != 0) std::abort();
  if (realCode == 0 && real != real) std::abort();
  if (singleCode != realCode) std::abort();
  return 0;
}
