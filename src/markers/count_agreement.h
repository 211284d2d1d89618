#pragma once

#include "markers/marker_line.h"
#include "markers/marker_matching.h"

#include <array>
#include <cstdint>
#include <span>

namespace tallyra {

// How two counts of one picture, A and B, agree in one class or in all.
struct Agreement {
    std::uint64_t inA = 0;
    std::uint64_t inB = 0;
    // Pairs of markers of this class in both counts.
    std::uint64_t matched = 0;
    // Pairs of a marker of this class with one of another: counted in the
    // rows of both classes, once in the total.
    std::uint64_t otherClass = 0;
    std::uint64_t onlyInA = 0;
    std::uint64_t onlyInB = 0;

    // 2 x matched / (A + B), the share of markers that both counts place
    // alike; 1 when neither count has a marker.
    double Share() const;
};

struct CountAgreement {
    std::array<Agreement, 4> classes; // in class index order
    Agreement total;
};

// Tells the counts apart by their pairs, as MatchMarkers made them.
CountAgreement CompareCounts(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                             std::span<const MarkerPair> pairs);

} // namespace tallyra
