#pragma once

#include <cstdint>

namespace tallyra {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Stores `c` as the red, green and blue bytes of a pixel at `pixel`.
inline void StorePixel(std::uint8_t *pixel, Rgb c)
{
    pixel[0] = c.r;
    pixel[1] = c.g;
    pixel[2] = c.b;
}

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGrey{128, 128, 128};

} // namespace tallyra
