#include "comparison/nearby_pairs.h"

#include "base/floor_division.h"
#include "comparison/radix_sort.h"

#include <algorithm>
#include <array>

namespace tallyra {

namespace {

// A place's cell, rows first so that the cells of one row lie side by side
// once sorted, each as an ordered key.
struct PlaceCell {
    std::uint32_t row;
    std::uint32_t column;
    std::uint32_t index;

    std::uint64_t Key() const { return std::uint64_t(row) << 32 | column; }
};

// The places' cells, sorted. A cell's number fits 32 bits: a coordinate
// divided by at least 1.
std::vector<PlaceCell> SortedCells(std::span<const MarkerLine> places, std::int64_t side)
{
    // Rounded down, so that the cells of negative positions are as wide as the others.
    const auto cellOf = [side](std::int32_t v) { return OrderedKey(std::int32_t(FloorDiv(v, side))); };
    std::vector<PlaceCell> cells;
    cells.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        cells.push_back({cellOf(places[i].y), cellOf(places[i].x), std::uint32_t(i)});
    RadixSort<2>(cells, [](const PlaceCell &c, std::size_t key) { return key == 0 ? c.row : c.column; });
    return cells;
}

} // namespace

NearbyPairs::NearbyPairs(std::span<const MarkerLine> first, std::span<const MarkerLine> second, std::int32_t radius,
                         MatchingBudget &budget)
{
    // A radius of 0 pairs only markers at the same place; cells stay 1 wide.
    const std::int64_t side = std::max<std::int64_t>(radius, 1);
    const std::vector<PlaceCell> grid = SortedCells(second, side);

    // The first set's places are visited cell by cell, so that where each of
    // the three rows around a cell begins in the grid only moves forward, and
    // no place searches the whole grid. Their partners gather in that order
    // and are laid out by place after.
    std::vector<std::uint32_t> found;
    std::vector<std::uint32_t> foundStart(first.size());
    start_.assign(first.size() + 1, 0);
    std::array<std::size_t, 3> rowFrom{};
    for (const PlaceCell &a : SortedCells(first, side)) {
        foundStart[a.index] = std::uint32_t(found.size());
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int64_t row = std::int64_t(a.row) + std::int64_t(k) - 1;
            if (row >= 0 && row <= std::int64_t(UINT32_MAX)) {
                const std::uint64_t from = std::uint64_t(row) << 32 | (std::max(a.column, std::uint32_t(1)) - 1);
                const std::uint64_t to = std::uint64_t(row) << 32 | (std::min(a.column, UINT32_MAX - 1) + 1);
                std::size_t &at = rowFrom[k];
                while (at < grid.size() && grid[at].Key() < from)
                    ++at;
                std::size_t it = at;
                for (; it < grid.size() && grid[it].Key() <= to; ++it)
                    if (WithinRadius(first[a.index], second[grid[it].index], radius))
                        found.push_back(grid[it].index);
                budget.Spend(std::uint64_t(it - at) + 1);
            } else {
                budget.Spend(1);
            }
        }
        budget.CheckPairs(found.size());
        start_[a.index + 1] = std::uint32_t(found.size()) - foundStart[a.index];
    }
    for (std::size_t a = 0; a < first.size(); ++a)
        start_[a + 1] += start_[a];
    partners_.resize(found.size());
    for (std::size_t a = 0; a < first.size(); ++a) {
        const auto begin = found.begin() + foundStart[a];
        const auto to = partners_.begin() + start_[a];
        std::copy(begin, begin + (start_[a + 1] - start_[a]), to);
        std::sort(to, partners_.begin() + start_[a + 1]);
    }
}

} // namespace tallyra
