#pragma once

#include "markers/marker.h"
#include "markers/marker_place.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// The classes, centres and planes of markers in 9 bytes a marker, and 8
// more for the planes of a list that lies on more than the first, so that
// undo can keep every cleared list and every import of a session.
class PackedPlaces {
public:
    explicit PackedPlaces(std::span<const Marker> markers);

    std::vector<MarkerPlace> Unpack() const;

private:
    std::vector<std::int32_t> xs_;
    std::vector<std::int32_t> ys_;
    std::vector<std::uint8_t> classes_;
    // Empty where every marker lies on the first plane.
    std::vector<MarkerPlane> planes_;
};

} // namespace tallyra
