#pragma once

#include "base/wrapping_int.h"
#include "markers/marker_class.h"
#include "markers/marker_plane.h"

#include <cstdint>

namespace tallyra {

// A marker is a square box in image pixel coordinates, on a plane of the
// picture.
struct Marker {
    MarkerClass markerClass = MarkerClass::R;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t size = 0;
    MarkerPlane plane{};

    // Division truncates toward zero, as for every centre the program reports.
    std::int32_t CentreX() const { return WrappingAdd(left, size / 2); }
    std::int32_t CentreY() const { return WrappingAdd(top, size / 2); }
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        return x >= left && y >= top && std::int64_t(x) < std::int64_t(left) + size
               && std::int64_t(y) < std::int64_t(top) + size;
    }

    friend bool operator==(const Marker &, const Marker &) = default;
};

} // namespace tallyra
