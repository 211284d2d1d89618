#pragma once

#include "base/rgb.h"

#include <array>
#include <optional>

namespace tallyra {

// The index fixes the order of the per-class counts everywhere.
enum class MarkerClass { R = 0, G = 1, B = 2, K = 3 };

inline constexpr std::array<MarkerClass, 4> kMarkerClasses{MarkerClass::R, MarkerClass::G, MarkerClass::B,
                                                           MarkerClass::K};

constexpr int ClassIndex(MarkerClass c) { return static_cast<int>(c); }

constexpr char ClassLetter(MarkerClass c) { return "RGBK"[ClassIndex(c)]; }

constexpr Rgb ClassColor(MarkerClass c)
{
    constexpr std::array<Rgb, 4> colors{Rgb{255, 0, 0}, Rgb{0, 128, 0}, Rgb{0, 0, 255}, Rgb{0, 0, 0}};
    return colors[ClassIndex(c)];
}

// The classes' colours in the glyph look: vermillion, yellow, sky blue and
// black of Okabe and Ito's palette, the four of it that stay apart for those
// who see red and green, or blue and yellow, alike.
constexpr Rgb GlyphColor(MarkerClass c)
{
    constexpr std::array<Rgb, 4> colors{Rgb{213, 94, 0}, Rgb{240, 228, 66}, Rgb{86, 180, 233}, Rgb{0, 0, 0}};
    return colors[ClassIndex(c)];
}

// Upper and lower case letters name the same class.
constexpr std::optional<MarkerClass> ClassFromLetter(int letter)
{
    switch (letter) {
    case 'R':
    case 'r':
        return MarkerClass::R;
    case 'G':
    case 'g':
        return MarkerClass::G;
    case 'B':
    case 'b':
        return MarkerClass::B;
    case 'K':
    case 'k':
        return MarkerClass::K;
    default:
        return std::nullopt;
    }
}

} // namespace tallyra
