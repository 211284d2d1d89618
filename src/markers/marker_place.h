#pragma once

#include "markers/marker.h"

#include <cstdint>

namespace tallyra {

// What a marker keeps through a change of the point size: its class,
// centre and plane. Restoring one gives it the point size of the moment
// around that centre.
struct MarkerPlace {
    MarkerClass markerClass = MarkerClass::R;
    std::int32_t x = 0;
    std::int32_t y = 0;
    MarkerPlane plane{};

    friend bool operator==(const MarkerPlace &, const MarkerPlace &) = default;
};

inline MarkerPlace PlaceOf(const Marker &m) { return {m.markerClass, m.CentreX(), m.CentreY(), m.plane}; }

} // namespace tallyra
