#pragma once

#include "markers/marker_line.h"
#include "comparison/matching_budget.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// Whether two markers lie on one plane with their centres at most `radius`
// apart: the one test of every matching, so that all of them link the same
// markers.
inline bool WithinRadius(const MarkerLine &a, const MarkerLine &b, std::int32_t radius)
{
    if (a.plane != b.plane)
        return false;
    // Both differences fit 33 bits, so their squares and sum fit 64 bits unsigned.
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    if (std::uint64_t(dx < 0 ? -dx : dx) > std::uint64_t(radius)
        || std::uint64_t(dy < 0 ? -dy : dy) > std::uint64_t(radius))
        return false;
    return std::uint64_t(dx * dx) + std::uint64_t(dy * dy) <= std::uint64_t(radius) * std::uint64_t(radius);
}

// Every pair of a place of the first set and one of the second whose centres
// lie at most the radius apart, as lists of partners, one list for each place
// of the first set. The second set is sorted into a grid of cells one radius
// wide, so each place of the first set meets only the places of its own and
// the eight cells around it: the time grows with the places and their pairs,
// not with the product of the counts. Each distance check is spent from the
// budget, and the pairs are held within its bound.
class NearbyPairs {
public:
    NearbyPairs(std::span<const MarkerLine> first, std::span<const MarkerLine> second, std::int32_t radius,
                MatchingBudget &budget);

    std::size_t size() const { return partners_.size(); }
    // The pairs of the first set's place `a` are numbered Begin(a) ... End(a) - 1,
    // ordered by partner.
    std::uint32_t Begin(std::size_t a) const { return start_[a]; }
    std::uint32_t End(std::size_t a) const { return start_[a + 1]; }
    // The place of the second set in pair `pair`.
    std::uint32_t Partner(std::uint32_t pair) const { return partners_[pair]; }

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> partners_;
};

} // namespace tallyra
