/*
 * Picks out the markers that no pair names, by flagging the paired indices of both counts and then
 * walking each count in its own order.
 */
#include "comparison/comparison_marks.h"

namespace tallyra {

std::vector<ComparisonMark> UnpairedMarks(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                          std::span<const MarkerPair> pairs)
{
    std::vector<bool> pairedA(a.size());
    std::vector<bool> pairedB(b.size());
    // Every pair's indices must lie within a and b, as the flags are written without a range
    // check.
    for (const MarkerPair &p : pairs) {
        pairedA[p.a] = true;
        pairedB[p.b] = true;
    }
    std::vector<ComparisonMark> marks;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!pairedA[i])
            marks.push_back({a[i], FigureShape::Ring});
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!pairedB[i])
            marks.push_back({b[i], FigureShape::Cross});
    return marks;
}

} // namespace tallyra
