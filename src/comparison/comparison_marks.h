#pragma once

#include "markers/marker_figure.h"
#include "markers/marker_line.h"
#include "comparison/marker_matching.h"

#include <span>
#include <vector>

namespace tallyra {

// A figure drawn over a picture to show two counts of it: where and in
// which class and shape.
struct ComparisonMark {
    MarkerLine line;
    FigureShape shape;

    friend bool operator==(const ComparisonMark &, const ComparisonMark &) = default;
};

// How a marker that only one of two counts placed is marked, so that every
// picture of two counts marks it alike: A's without a partner as rings and
// B's as crosses, in their class colours, A's first.
std::vector<ComparisonMark> UnpairedMarks(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                          std::span<const MarkerPair> pairs);

} // namespace tallyra
