#pragma once

#include "base/floor_division.h"
#include "markers/marker_line.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tallyra {

// Places sorted into square cells one radius wide, by a number the caller
// gives each, kept up to date one place at a time: everything within the
// radius of a point lies in its cell or the eight around it, so a search
// around a point costs what lies there, whatever the whole count holds.
class PlaceCells {
public:
    explicit PlaceCells(std::int32_t radius);

    void Clear() { cells_.clear(); }
    void Add(std::uint32_t id, const MarkerLine &at);
    // `at` is where the place was added.
    void Remove(std::uint32_t id, const MarkerLine &at);

    // Calls `visit` with the number of every place in the nine cells around
    // `at`, in no particular order: all within the radius of it, and some
    // beyond, which the caller tells apart.
    template <typename Visit>
    void ForEachAround(const MarkerLine &at, Visit visit) const;

private:
    std::int64_t CellOf(std::int32_t v) const { return FloorDiv(v, side_); }
    // Cells past the range of 32 bits share a key with cells at the other
    // end: they only add places that the caller's distance test drops.
    static std::uint64_t Key(std::int64_t row, std::int64_t column)
    {
        return (std::uint64_t(row) << 32) ^ std::uint64_t(std::uint32_t(column));
    }

    std::int64_t side_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

template <typename Visit>
void PlaceCells::ForEachAround(const MarkerLine &at, Visit visit) const
{
    const std::int64_t row = CellOf(at.y);
    const std::int64_t column = CellOf(at.x);
    for (std::int64_t r = row - 1; r <= row + 1; ++r)
        for (std::int64_t c = column - 1; c <= column + 1; ++c) {
            const auto cell = cells_.find(Key(r, c));
            if (cell == cells_.end())
                continue;
            for (std::uint32_t id : cell->second)
                visit(id);
        }
}

} // namespace tallyra
