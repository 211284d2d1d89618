#pragma once

// The tool panel's numbers: where each control starts and the range it keeps
// once an edit has settled, and how far a wheel notch scrolls. The program,
// the core and tallyra-batch all take them from here.
namespace tallyra {

struct GridSpacingValues {
    static constexpr int kStart = 50;
    static constexpr int kMinimum = 4;
    static constexpr int kMaximum = 1000;
};

struct PointSizeValues {
    static constexpr int kStart = 20;
    static constexpr int kMinimum = 8;
    static constexpr int kMaximum = 100;
};

// Wheel input comes in steps of this much a notch.
inline constexpr int kWheelNotch = 120;
// Pixels the view scrolls for one notch.
inline constexpr int kWheelScrollPixels = 5;

} // namespace tallyra
