#include "detection/spaced_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tallyra {

namespace {

std::uint64_t CellKey(std::int64_t column, std::int64_t row)
{
    return (std::uint64_t(row) << 32) ^ std::uint64_t(std::uint32_t(column));
}

} // namespace

std::vector<Peak> SpacedPeaks(std::vector<Peak> peaks, double spacing)
{
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak &a, const Peak &b) { return a.strength > b.strength; });
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    std::vector<Peak> kept;
    const double spacingSquared = spacing * spacing;
    for (const Peak &p : peaks) {
        const auto column = std::int64_t(std::floor(p.x / spacing));
        const auto row = std::int64_t(std::floor(p.y / spacing));
        bool crowded = false;
        for (std::int64_t r = row - 1; r <= row + 1 && !crowded; ++r)
            for (std::int64_t c = column - 1; c <= column + 1 && !crowded; ++c) {
                const auto cell = cells.find(CellKey(c, r));
                if (cell == cells.end())
                    continue;
                for (const std::size_t i : cell->second) {
                    const double dx = kept[i].x - p.x;
                    const double dy = kept[i].y - p.y;
                    if (dx * dx + dy * dy < spacingSquared) {
                        crowded = true;
                        break;
                    }
                }
            }
        if (crowded)
            continue;
        cells[CellKey(column, row)].push_back(kept.size());
        kept.push_back(p);
    }
    return kept;
}

} // namespace tallyra
