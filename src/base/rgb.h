#pragma once

#include <cstdint>

namespace tallyra {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;

    // The 0x00BBGGRR form in which a colour travels as one number.
    constexpr std::uint32_t ToColor() const { return r | (g << 8) | (std::uint32_t(b) << 16); }
};

// Splits a 0x00BBGGRR colour number into its bytes.
constexpr Rgb SplitColor(std::uint32_t color)
{
    return {std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF),
            std::uint8_t((color >> 16) & 0xFF)};
}

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGrey{128, 128, 128};

} // namespace tallyra
