#pragma once

#include "markers/marker_line.h"
#include "comparison/marker_matching.h"

#include <span>
#include <vector>

namespace tallyra {

// The observer whose class a pair of two classes takes.
enum class PreferredCount { A, B };

// One count from two observers' counts of a picture and their matching
// (MatchMarkers): every pair at A's centre, of the pair's class when both
// agree and else of the preferred observer's; a marker that only one
// observer placed only when `withUnpaired`, as it was placed. A's markers
// come in A's order, then B's unpaired ones in B's.
std::vector<MarkerLine> MergedCount(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                    std::span<const MarkerPair> pairs, PreferredCount prefer, bool withUnpaired);

} // namespace tallyra
