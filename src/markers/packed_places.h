#pragma once

#include "markers/marker.h"
#include "markers/marker_place.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// The classes and centres of a whole marker list in 9 bytes a marker, so
// that undo can keep every cleared list of a session.
class PackedPlaces {
public:
    explicit PackedPlaces(const std::vector<Marker> &markers);

    std::vector<MarkerPlace> Unpack() const;

private:
    std::vector<std::int32_t> xs_;
    std::vector<std::int32_t> ys_;
    std::vector<std::uint8_t> classes_;
};

} // namespace tallyra
