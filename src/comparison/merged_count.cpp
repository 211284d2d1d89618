/*
 * Turns two lists of markers and their pairs into one list: the pairs become lookups by index,
 * then A is walked in its order, and B for its unpaired markers.
 */
#include "comparison/merged_count.h"

#include <optional>

namespace tallyra {

std::vector<MarkerLine> MergedCount(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                    std::span<const MarkerPair> pairs, PreferredCount prefer, bool withUnpaired,
                                    const Settlement &decided)
{
    std::vector<std::optional<std::size_t>> partnerOfA(a.size());
    std::vector<bool> pairedB(b.size(), false);
    for (const MarkerPair &pair : pairs) {
        partnerOfA[pair.a] = pair.b;
        pairedB[pair.b] = true;
    }
    std::vector<MarkerLine> merged;
    // Only a hint for the capacity: without the unpaired ones, lone markers decided in can still
    // take the list past pairs.size().
    merged.reserve(withUnpaired ? a.size() + b.size() : pairs.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto partner = partnerOfA[i];
        const auto side = decided.SideOf({i, partner});
        if (partner) {
            MarkerLine marker = a[i];
            // A pair decided for This keeps A's class even when B is preferred; `prefer` counts
            // only where SideOf gives no side.
            if (side ? *side == DecidedSide::Other : prefer == PreferredCount::B)
                marker.markerClass = b[*partner].markerClass;
            merged.push_back(marker);
        } else if (side ? *side == DecidedSide::This : withUnpaired) {
            merged.push_back(a[i]);
        }
    }
    for (std::size_t j = 0; j < b.size(); ++j) {
        const auto side = decided.SideOf({std::nullopt, j});
        if (!pairedB[j] && (side ? *side == DecidedSide::Other : withUnpaired))
            merged.push_back(b[j]);
    }
    return merged;
}

} // namespace tallyra
