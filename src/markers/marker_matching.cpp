#include "markers/marker_matching.h"

#include "base/error.h"
#include "markers/marker_stacks.h"
#include "markers/matching_budget.h"
#include "markers/nearby_pairs.h"
#include "markers/stack_matcher.h"

#include <algorithm>
#include <new>

namespace tallyra {

namespace {

std::vector<MarkerPair> Match(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                              std::int32_t radius)
{
    const MarkerStacks firstStacks(first);
    const MarkerStacks secondStacks(second);
    if (firstStacks.size() + secondStacks.size() > StackMatcher::kMostStacks)
        throw Error("Out of system resources");
    MatchingBudget budget(radius);
    const StackMatcher matcher(firstStacks, secondStacks,
                               NearbyPairs(firstStacks.Tops(), secondStacks.Tops(), radius, budget), budget);

    // Markers of one stack are alike, so they pair in the order of their indices.
    std::vector<std::uint32_t> usedOfFirst(firstStacks.size());
    std::vector<std::uint32_t> usedOfSecond(secondStacks.size());
    std::vector<MarkerPair> matched;
    matcher.ForEachPairing([&](std::uint32_t a, std::uint32_t b, std::uint32_t count) {
        for (std::uint32_t n = 0; n < count; ++n)
            matched.push_back({firstStacks.Members(a)[usedOfFirst[a]++], secondStacks.Members(b)[usedOfSecond[b]++]});
    });
    std::sort(matched.begin(), matched.end(), [](const MarkerPair &l, const MarkerPair &r) { return l.a < r.a; });
    return matched;
}

} // namespace

std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius)
{
    try {
        return Match(first, second, radius);
    } catch (const std::bad_alloc &) {
        throw Error("Out of system resources");
    }
}

} // namespace tallyra
