// The fraction steps of the runtime's readers: the digits after a decimal
// point added to a value one place at a time, each step in extended
// precision stored as a double, with the factors of the places from a
// table. The results are exactly those of the steps; how they are formed
// faster is the business of fraction_steps.cpp.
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

}  // namespace platform::numeric
