#pragma once

#include "markers/marker_line.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// A marker of the first set matched with one of the second, by index.
struct MarkerPair {
    std::size_t a;
    std::size_t b;

    friend bool operator==(const MarkerPair &, const MarkerPair &) = default;
};

// Matches the markers of two counts of one picture one to one, each pair at
// most `radius` pixels apart, whatever their classes: as many pairs as can
// be, and among the matchings of that size one of least total distance.
// Pairs come ordered by a.
//
// Only markers within the radius can pair, and they fall into groups that no
// pair links to each other (for counts of the same cells, a marker with its
// one or two neighbours). Each group is solved on its own by the Hungarian
// method, in which leaving a marker without a partner costs more than any
// distance: markers of the first set join one at a time, each along the
// cheapest chain of re-pairings that frees a partner for it.
std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius);

} // namespace tallyra
