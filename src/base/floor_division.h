#pragma once

#include <cstdint>

namespace tallyra {

// Division rounding down and up, for negative numerators too (C++'s own
// division truncates toward zero, which would shift every mapping left of
// or above the picture by one pixel). The divisor must be above 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

constexpr std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

} // namespace tallyra
