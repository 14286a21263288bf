// The reading of a real from text written out step by step, as the
// reference of the runtime's two readers (textToReal and scanReal): every
// digit one step in extended precision (long double) stored to a double, the
// whole part scaled by 10, the fraction by the stored 0.1 multiplied again
// and again, the exponent through the platform's power of ten. It knows
// nothing of the shortcuts the readers take, and reads only what both accept
// alike: spaces, one sign, digits, a point and fraction digits, and an
// exponent letter with spaces, a sign and digits after at least one digit.
#pragma once

#include <random>
#include <string>

namespace reference {

double stepwiseReal(const std::string& text);

// Random number texts of what programs and people write: numbers as typed,
// money amounts, counts, values with 16 significant digits in both forms,
// random decimals with and without an exponent, long runs of fraction or
// whole digits, any finite double written with 17 digits, and spaces
// between the parts now and then.
std::string randomRealText(std::mt19937_64& random);

// Texts with a fraction step whose exact sum lies so close to halfway
// between two doubles that rounding it once, not to 64 bits and then to 53,
// gives the neighbouring double; the last is two such steps apart after
// its exponent.
inline constexpr const char* twiceRoundedTexts[] = {"5183.81759", "7737.903294", "6996.47879", "-4421.87449872",
                                                    "4745548350537276.56439464e27"};

// Compares got with the reference's value for text: false when they differ
// by more than the last bit (or in sign or kind); true otherwise, adding 1
// to lastBit when they differ in the last bit alone.
bool closeToReference(double got, const std::string& text, long& lastBit);

}  // namespace reference
