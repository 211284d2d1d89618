#include "comparison/place_cells.h"

#include <algorithm>

namespace tallyra {

// A radius of 0 links only places at one point; cells stay 1 wide.
PlaceCells::PlaceCells(std::int32_t radius) : side_(std::max<std::int64_t>(radius, 1)) {}

void PlaceCells::Add(std::uint32_t id, const MarkerLine &at) { cells_[Key(CellOf(at.y), CellOf(at.x))].push_back(id); }

void PlaceCells::Remove(std::uint32_t id, const MarkerLine &at)
{
    const auto cell = cells_.find(Key(CellOf(at.y), CellOf(at.x)));
    if (cell == cells_.end())
        return;
    std::vector<std::uint32_t> &ids = cell->second;
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return;
    // The order within a cell means nothing.
    *found = ids.back();
    ids.pop_back();
    if (ids.empty())
        cells_.erase(cell);
}

} // namespace tallyra
