#pragma once

#include "markers/marker_class.h"
#include "markers/marker_plane.h"

#include <cstdint>

namespace tallyra {

// A marker as a marker file's line gives it: its class, its centre and its
// plane, as written, neither clamped to a picture nor counted against the
// store's limit.
struct MarkerLine {
    MarkerClass markerClass = MarkerClass::R;
    std::int32_t x = 0;
    std::int32_t y = 0;
    MarkerPlane plane{};

    friend bool operator==(const MarkerLine &, const MarkerLine &) = default;
};

} // namespace tallyra
