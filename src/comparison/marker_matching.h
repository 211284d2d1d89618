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

// The radius two counts are matched at unless the user chooses another.
inline constexpr std::int32_t kDefaultMatchRadius = 10;

// Matches the markers of two counts of one picture one to one, each pair on
// one plane and at most `radius` pixels apart: as many pairs as can be; among the matchings
// of that size, one with the most pairs of the same class; and among those,
// one of least total distance. Pairs come ordered by a.
//
// Markers of one class at one centre are matched as one stack (StackMatcher
// tells how). Raises "Too many markers lie within R pixels of each other to
// match them; a smaller radius helps" when the places within the radius of
// each other are too many to match in bounded time and memory
// (MatchingBudget), and kOutOfSystemResources when memory runs out first.
std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius);

} // namespace tallyra
