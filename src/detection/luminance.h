#pragma once

#include <cstdint>

namespace tallyra {

// ITU-R BT.601 luma weights.
inline constexpr float kRedWeight = 0.299F;
inline constexpr float kGreenWeight = 0.587F;
inline constexpr float kBlueWeight = 0.114F;

// The luminance of the 24-bit pixel at `p`: what the detector looks at.
inline float Luminance(const std::uint8_t *p) { return kRedWeight * p[0] + kGreenWeight * p[1] + kBlueWeight * p[2]; }

} // namespace tallyra
