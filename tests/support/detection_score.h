#pragma once

#include "markers/marker_line.h"
#include "detection/blob_finder.h"
#include "comparison/marker_matching.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tallyra::testing {

// How the objects found agree with the truth, matched one to one as
// compare matches two counts, at most half a diameter apart.
struct DetectionScore {
    std::size_t found = 0;
    std::size_t truth = 0;
    std::size_t matched = 0;

    double Precision() const { return found ? double(matched) / double(found) : 1; }
    double Recall() const { return truth ? double(matched) / double(truth) : 1; }
    double F1() const { return found + truth ? 2.0 * double(matched) / double(found + truth) : 1; }
};

inline std::vector<MarkerLine> AsMarkers(const std::vector<FoundBlob> &found)
{
    std::vector<MarkerLine> markers;
    for (const FoundBlob &b : found)
        markers.push_back({MarkerClass::R, b.x, b.y});
    return markers;
}

inline DetectionScore Score(const std::vector<MarkerLine> &found, const std::vector<MarkerLine> &truth, double diameter)
{
    const auto radius = std::int32_t(std::lround(diameter / 2));
    return {found.size(), truth.size(), MatchMarkers(found, truth, radius).size()};
}

} // namespace tallyra::testing
