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
