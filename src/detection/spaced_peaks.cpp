#include "detection/spaced_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tallyra {

namespace {

// Peaks between two looks at the run.
constexpr std::size_t kPeaksBetweenReports = 4096;

std::uint64_t CellKey(std::int64_t column, std::int64_t row)
{
    return (std::uint64_t(row) << 32) ^ std::uint64_t(std::uint32_t(column));
}

} // namespace

std::vector<Peak> SpacedPeaks(std::vector<Peak> peaks, const PeakSpacing &spacing, const DetectionRun &run)
{
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak &a, const Peak &b) { return a.strength > b.strength; });
    const double cell = std::max(spacing.least, spacing.apart);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    std::vector<Peak> kept;
    const double leastSquared = spacing.least * spacing.least;
    const double apartSquared = spacing.apart * spacing.apart;
    const auto crowds = [&](const Peak &p, const Peak &stronger) {
        const double dx = double(stronger.x) - p.x;
        const double dy = double(stronger.y) - p.y;
        const double squared = dx * dx + dy * dy;
        if (squared < leastSquared)
            return true;
        return squared < apartSquared && !(spacing.separated && spacing.separated(p, stronger));
    };
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (i % kPeaksBetweenReports == 0)
            run.Report(double(i) / double(peaks.size()));
        const Peak &p = peaks[i];
        const auto column = std::int64_t(std::floor(p.x / cell));
        const auto row = std::int64_t(std::floor(p.y / cell));
        bool crowded = false;
        for (std::int64_t r = row - 1; r <= row + 1 && !crowded; ++r)
            for (std::int64_t c = column - 1; c <= column + 1 && !crowded; ++c) {
                const auto found = cells.find(CellKey(c, r));
                if (found != cells.end())
                    crowded = std::any_of(found->second.begin(), found->second.end(),
                                          [&](std::size_t k) { return crowds(p, kept[k]); });
            }
        if (crowded)
            continue;
        cells[CellKey(column, row)].push_back(kept.size());
        kept.push_back(p);
    }
    return kept;
}

} // namespace tallyra
