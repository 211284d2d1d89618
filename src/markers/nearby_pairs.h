#pragma once

#include "markers/marker_line.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// A marker of the first set and one of the second whose centres lie at most
// the radius apart.
struct NearbyPair {
    std::size_t a;
    std::size_t b;
    double distance;
};

// Every such pair, ordered by a, then b. The second set is sorted into a grid
// of cells one radius wide, so each marker of the first set meets only the
// markers of its own and the eight cells around it: the time grows with the
// markers and their pairs, not with the product of the counts.
std::vector<NearbyPair> NearbyPairs(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                    std::int32_t radius);

} // namespace tallyra
