#include "comparison/marker_matching.h"

#include "base/error.h"
#include "comparison/marker_stacks.h"
#include "comparison/matching_budget.h"
#include "comparison/nearby_pairs.h"
#include "comparison/stack_matcher.h"

#include <limits>
#include <new>

namespace tallyra {

namespace {

std::vector<MarkerPair> Match(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                              std::int32_t radius)
{
    const MarkerStacks firstStacks(first);
    const MarkerStacks secondStacks(second);
    if (firstStacks.size() + secondStacks.size() > StackMatcher::kMostStacks)
        throw Error(kOutOfSystemResources);
    MatchingBudget budget(radius);
    const StackMatcher matcher(firstStacks, secondStacks,
                               NearbyPairs(firstStacks.Tops(), secondStacks.Tops(), radius, budget), budget);

    // Markers of one stack are alike, so they pair in the order of their indices.
    std::vector<std::uint32_t> usedOfFirst(firstStacks.size());
    std::vector<std::uint32_t> usedOfSecond(secondStacks.size());
    // Each marker of the first set pairs at most once, so its index places
    // the pairs in order without a sort.
    constexpr std::uint32_t kAlone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> partnerOf(first.size(), kAlone);
    std::size_t pairs = 0;
    matcher.ForEachPairing([&](std::uint32_t a, std::uint32_t b, std::uint32_t count) {
        for (std::uint32_t n = 0; n < count; ++n)
            partnerOf[firstStacks.Members(a)[usedOfFirst[a]++]] = secondStacks.Members(b)[usedOfSecond[b]++];
        pairs += count;
    });
    std::vector<MarkerPair> matched;
    matched.reserve(pairs);
    for (std::size_t a = 0; a < first.size(); ++a)
        if (partnerOf[a] != kAlone)
            matched.push_back({a, partnerOf[a]});
    return matched;
}

} // namespace

std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius)
{
    try {
        return Match(first, second, radius);
    } catch (const std::bad_alloc &) {
        throw Error(kOutOfSystemResources);
    }
}

} // namespace tallyra
