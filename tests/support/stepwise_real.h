// The reading of a real from text written out step by step, as the
// reference of the runtime's two readers (textToReal and scanReal): every
// digit one step in extended precision (long double) stored to a double, the
// whole part scaled by 10, the fraction by the stored 0.1 multiplied again
// and again, the exponent through the platform's power of ten. It knows
// nothing of the shortcuts the readers take, and reads only what both accept
// alike: spaces, one sign, digits, a point and fraction digits, and an
// exponent letter with spaces, a sign and digits after at least one digit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace reference {

double stepwiseReal(const std::string& text);

// Texts with a fraction step whose exact sum lies so close to halfway
// between two doubles that rounding it once, not to 64 bits and then to 53,
// gives the neighbouring double; the last is two such steps apart after
// its exponent.
inline constexpr const char* twiceRoundedTexts[] = {
    "5183.81759", "7737.903294", "6996.47879", "-4421.87449872", "4745548350537276.56439464e27"};

// Reads count random number texts with read and compares each value with
// the stepwise reading. The texts, from seed, are what programs and people
// write: numbers as typed, money amounts, counts, values with 16
// significant digits in both forms, random decimals with and without an
// exponent, long runs of fraction or whole digits, any finite double with 17
// digits, and spaces between the parts now and then. Returns "" when every
// value is the reference's or differs from it in the last bit only, else a
// line naming the first text that differs more. out: lastBit, how many
// differ in the last bit.
std::string firstBeyondTheLastBit(const std::function<double(const std::string&)>& read,
                                  uint64_t seed, long count, long& lastBit);

}  // namespace reference
