#pragma once

#include "markers/marker_line.h"
#include "comparison/disagreement_decisions.h"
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
//
// With the decisions on their disagreements (Settle, A as this count and B
// as the other), a decided disagreement follows its decision whatever
// `prefer` and `withUnpaired` say: a pair takes the class of the side
// decided, and a lone marker stays where its own count's side was taken.
std::vector<MarkerLine> MergedCount(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                    std::span<const MarkerPair> pairs, PreferredCount prefer, bool withUnpaired,
                                    const Settlement &decided = {});

} // namespace tallyra
