#pragma once

#include <cstdint>

namespace tallyra {

// Sums of 32-bit coordinates that wrap around instead of overflowing. A
// typed size or a far drag can push a box corner past the 32-bit range;
// wrapping keeps every step defined and brings the corner back exactly when
// the size or the drag is undone.
constexpr std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrappingSubtract(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace tallyra
