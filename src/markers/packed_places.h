#pragma once

#include "markers/marker.h"
#include "markers/marker_place.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// The classes and centres of markers in 9 bytes a marker, so that undo can
// keep every cleared list and every import of a session.
class PackedPlaces {
public:
    explicit PackedPlaces(std::span<const Marker> markers);

    std::vector<MarkerPlace> Unpack() const;

private:
    std::vector<std::int32_t> xs_;
    std::vector<std::int32_t> ys_;
    std::vector<std::uint8_t> classes_;
};

} // namespace tallyra
