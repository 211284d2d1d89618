#pragma once

#include <cstdint>
#include <string>

namespace tallyra {

// Numbers as the read-outs write them, in English: "65,535", "0.333", "12.5".
// Rounding takes the double's exact value and rounds halves away from zero,
// so 0.3125 reads 0.313 at three places.

// With a comma between each group of three digits.
std::string GroupedNumber(std::uint64_t n);
// `value` (zero or more) with `decimals` digits after the point.
std::string FixedDecimals(double value, int decimals);
// `value` (from 0.0001 on, where no exponent is needed) to `digits`
// significant digits, without trailing zeros: 25, 36, 12.3, 0.278.
std::string SignificantDigits(double value, int digits);

} // namespace tallyra
