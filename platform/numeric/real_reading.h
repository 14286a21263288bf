// The core of the runtime's readers of real numbers: the fraction's steps,
// and the whole reading of a plain number in a short text. Every step is
// formed in extended precision and stored as a double, the fraction's
// digits added one place at a time with the factors of the places from a
// table, and a power of ten applied by one product; the results are
// exactly those of the steps, however they are formed (real_reading.cpp).
#pragma once

#include <cstddef>

namespace platform::numeric {

// The digit d at place k (0 for the first after the point) makes value +
// d x factor_k, formed in extended precision and stored as a double, where
// factor_0 is the double nearest to 0.1 with the number's sign (sign is 1 or
// -1) and each further factor is 0.1 x the one before, formed and stored the
// same way. The digits are those from digits on, for the places from place
// on, as far as end or the first character that is not a digit ('0' to
// '9'); that is where it returns. The digits stand in a text that begins at
// text (text <= digits <= end), every byte of which up to end may be read.
// The result is exactly that of the steps; nothing traps. out: value
const char* addFractionDigits(double& value, int sign, std::size_t place, const char* text,
                              const char* digits, const char* end);

// A plain number read at once, as both readers read it: an optional sign,
// whole-number digits, optionally a point and fraction digits (a digit in
// all), and optionally an exponent letter, an optional sign and at least
// one exponent digit (gathered modulo 2^16 and taken as a signed 16-bit
// number), a power of ten within 10^-38 to 10^38, and nothing else: no
// spaces, at most 31 characters, at most 15 whole-number digits. The
// whole-number digits are exact, the fraction's steps as above, the value
// then multiplied by the power of ten in extended precision and stored,
// the sign last. A text shorter than 16 characters lies at the start of 16
// bytes that may all be read. Returns false, with value unchanged, for any
// other text, which the reader then reads its own way. out: value
bool readPlainReal(const char* text, std::size_t length, double& value);

}  // namespace platform::numeric
