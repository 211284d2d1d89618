#include "markers/nearby_pairs.h"

#include <algorithm>

namespace tallyra {

namespace {

// Rows first, so that the cells of one row lie side by side once sorted.
struct Cell {
    std::int64_t row;
    std::int64_t column;

    friend auto operator<=>(const Cell &, const Cell &) = default;
};

Cell CellOf(const MarkerLine &m, std::int64_t side)
{
    // Rounded down, so that the cells of negative positions are as wide as the others.
    const auto floorDiv = [side](std::int64_t v) { return v >= 0 ? v / side : -((-v + side - 1) / side); };
    return {floorDiv(m.y), floorDiv(m.x)};
}

} // namespace

NearbyPairs::NearbyPairs(std::span<const MarkerLine> first, std::span<const MarkerLine> second, std::int32_t radius,
                         MatchingBudget &budget)
{
    // A radius of 0 pairs only markers at the same place; cells stay 1 wide.
    const std::int64_t side = std::max<std::int64_t>(radius, 1);
    struct Sorted {
        Cell cell;
        std::uint32_t index;
    };
    std::vector<Sorted> grid;
    grid.reserve(second.size());
    for (std::size_t i = 0; i < second.size(); ++i)
        grid.push_back({CellOf(second[i], side), std::uint32_t(i)});
    std::sort(grid.begin(), grid.end(),
              [](const Sorted &l, const Sorted &r) { return l.cell != r.cell ? l.cell < r.cell : l.index < r.index; });

    start_.reserve(first.size() + 1);
    for (const MarkerLine &a : first) {
        start_.push_back(std::uint32_t(partners_.size()));
        const Cell centre = CellOf(a, side);
        for (std::int64_t row = centre.row - 1; row <= centre.row + 1; ++row) {
            const Cell from{row, centre.column - 1};
            const Cell to{row, centre.column + 1};
            auto it = std::lower_bound(grid.begin(), grid.end(), from,
                                       [](const Sorted &s, const Cell &c) { return s.cell < c; });
            const auto begin = it;
            for (; it != grid.end() && it->cell <= to; ++it)
                if (WithinRadius(a, second[it->index], radius))
                    partners_.push_back(it->index);
            budget.Spend(std::uint64_t(it - begin) + 1);
        }
        budget.CheckPairs(partners_.size());
        std::sort(partners_.begin() + start_.back(), partners_.end());
    }
    start_.push_back(std::uint32_t(partners_.size()));
}

} // namespace tallyra
