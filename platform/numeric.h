// The numeric library: the services the runtime's number conversions stand
// on. Extended precision is x86-64 long double (64-bit significand).
#pragma once

namespace platform::numeric {

// 10 to the power exponent in extended precision: exact up to 10^27,
// correctly rounded beyond; 0 below -4932 and infinity above 4932. Never
// traps.
long double powerOfTen(int exponent);

}  // namespace platform::numeric
