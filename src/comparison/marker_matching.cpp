#include "comparison/marker_matching.h"

#include "base/error.h"
#include "comparison/marker_stacks.h"
#include "comparison/matching_budget.h"
#include "comparison/nearby_pairs.h"
#include "comparison/stack_matcher.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>

namespace tallyra {

namespace {

constexpr std::uint32_t kAlone = std::numeric_limits<std::uint32_t>::max();

// The `pairs` pairs that `partnerOf` gives each marker of the first set,
// kAlone for none: each pairs at most once, so its index places the pairs
// in order without a sort.
std::vector<MarkerPair> PairsOf(const std::vector<std::uint32_t> &partnerOf, std::size_t pairs)
{
    std::vector<MarkerPair> matched;
    matched.reserve(pairs);
    for (std::size_t a = 0; a < partnerOf.size(); ++a)
        if (partnerOf[a] != kAlone)
            matched.push_back({a, partnerOf[a]});
    return matched;
}

// The markers of one plane.
std::vector<MarkerPair> Match(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                              std::int32_t radius, MatchingBudget &budget)
{
    const MarkerStacks firstStacks(first);
    const MarkerStacks secondStacks(second);
    if (firstStacks.size() + secondStacks.size() > StackMatcher::kMostStacks)
        throw Error(kOutOfSystemResources);
    const StackMatcher matcher(firstStacks, secondStacks,
                               NearbyPairs(firstStacks.Tops(), secondStacks.Tops(), radius, budget), budget);

    // Markers of one stack are alike, so they pair in the order of their indices.
    std::vector<std::uint32_t> usedOfFirst(firstStacks.size());
    std::vector<std::uint32_t> usedOfSecond(secondStacks.size());
    std::vector<std::uint32_t> partnerOf(first.size(), kAlone);
    std::size_t pairs = 0;
    matcher.ForEachPairing([&](std::uint32_t a, std::uint32_t b, std::uint32_t count) {
        for (std::uint32_t n = 0; n < count; ++n)
            partnerOf[firstStacks.Members(a)[usedOfFirst[a]++]] = secondStacks.Members(b)[usedOfSecond[b]++];
        pairs += count;
    });
    return PairsOf(partnerOf, pairs);
}

bool OnOnePlane(std::span<const MarkerLine> first, std::span<const MarkerLine> second)
{
    const MarkerPlane plane =
        first.empty() ? (second.empty() ? MarkerPlane{} : second.front().plane) : first.front().plane;
    const auto onIt = [&plane](const MarkerLine &m) { return m.plane == plane; };
    return std::all_of(first.begin(), first.end(), onIt) && std::all_of(second.begin(), second.end(), onIt);
}

// The markers of a stack's counts, plane by plane: no pair joins two
// planes, and each plane's matching is the matching of its markers alone,
// in their order. The budget spans them all.
std::vector<MarkerPair> MatchByPlane(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius, MatchingBudget &budget)
{
    struct Plane {
        std::vector<MarkerLine> first, second;
        std::vector<std::size_t> firstIndex, secondIndex;
    };
    std::map<MarkerPlane, Plane> planes;
    for (std::size_t i = 0; i < first.size(); ++i) {
        Plane &plane = planes[first[i].plane];
        plane.first.push_back(first[i]);
        plane.firstIndex.push_back(i);
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
        Plane &plane = planes[second[i].plane];
        plane.second.push_back(second[i]);
        plane.secondIndex.push_back(i);
    }
    std::vector<std::uint32_t> partnerOf(first.size(), kAlone);
    std::size_t pairs = 0;
    for (const auto &[at, plane] : planes) {
        if (plane.first.empty() || plane.second.empty())
            continue;
        const std::vector<MarkerPair> matched = Match(plane.first, plane.second, radius, budget);
        for (const MarkerPair &p : matched)
            partnerOf[plane.firstIndex[p.a]] = std::uint32_t(plane.secondIndex[p.b]);
        pairs += matched.size();
    }
    return PairsOf(partnerOf, pairs);
}

} // namespace

std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius)
{
    try {
        MatchingBudget budget(radius);
        if (OnOnePlane(first, second))
            return Match(first, second, radius, budget);
        return MatchByPlane(first, second, radius, budget);
    } catch (const std::bad_alloc &) {
        throw Error(kOutOfSystemResources);
    }
}

} // namespace tallyra
