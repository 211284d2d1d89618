#pragma once

#include "markers/marker_stacks.h"
#include "markers/matching_budget.h"
#include "markers/nearby_pairs.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tallyra {

// Matches the markers of two counts stacked by place, as a flow: each stack
// of the first count sends its markers to stacks of the second within the
// radius, no stack of the second taking more than it holds, or leaves them
// alone. A matching costs, in this order, the markers it leaves alone in the
// first count, its pairs of two classes, and the total distance of its
// pairs; the matcher finds one of least cost, so it has the most pairs,
// then the most of one class, then the least distance.
//
// The method is successive shortest paths for a minimum-cost flow with node
// potentials (Ahuja, Magnanti and Orlin, "Network Flows", 1993, section
// 9.7), the costs ordered lexicographically. The stacks of the first count
// join one at a time, as the Hungarian method adds rows (Kuhn 1955; Jonker
// and Volgenant 1987; Crouse, "On implementing 2D rectangular assignment
// algorithms", IEEE TAES 52(4), 2016): each sends its markers along the
// cheapest chains of re-pairings that free a partner, or alone. Dijkstra's
// search of a chain stops at the first free stack or the cost of leaving
// one alone, and the potentials of only the nodes it settled change, by
// their distance less the chain's, which keeps every reduced cost
// non-negative. So a search stays within the few markers around it; it
// never leaves the markers that pairs link to the new stack, and groups
// that no pair links are solved apart from each other without being found
// first. Every node and edge a search meets is spent from the budget.
class StackMatcher {
public:
    StackMatcher(const MarkerStacks &first, const MarkerStacks &second, const NearbyPairs &pairs,
                 MatchingBudget &budget);

    // How many markers of pair `pair`'s first stack are matched with
    // markers of its second.
    std::uint32_t Flow(std::uint32_t pair) const { return flow_[pair]; }

private:
    // What a matching costs, compared component by component.
    struct Cost {
        std::int64_t alone = 0;
        std::int64_t otherClass = 0;
        double distance = 0.0;

        Cost operator+(const Cost &o) const
        {
            return {alone + o.alone, otherClass + o.otherClass, distance + o.distance};
        }
        Cost operator-(const Cost &o) const
        {
            return {alone - o.alone, otherClass - o.otherClass, distance - o.distance};
        }
        friend auto operator<=>(const Cost &, const Cost &) = default;
    };
    static constexpr Cost kUnreached{std::numeric_limits<std::int64_t>::max(), 0, 0.0};
    using Entry = std::pair<Cost, std::uint32_t>; // distance, node

    // Nodes: the first count's stacks, then the second's, then one "alone"
    // node for each stack of the first count.
    std::uint32_t SecondNode(std::uint32_t stack) const { return firstCount_ + stack; }
    std::uint32_t AloneNode(std::uint32_t stack) const { return firstCount_ + secondCount_ + stack; }

    Cost PairCost(std::uint32_t pair) const;
    Cost Reduced(Cost cost, std::uint32_t from, std::uint32_t to) const;
    // Sends as many of `source`'s markers still unsent as the cheapest chain
    // takes; returns how many.
    std::uint32_t SendAlongCheapestChain(std::uint32_t source, std::uint32_t unsent);
    std::uint32_t Search(std::uint32_t source);
    void Reach(std::uint32_t node, Cost distance, std::uint32_t from, std::uint32_t pair);

    const MarkerStacks &first_;
    const MarkerStacks &second_;
    const NearbyPairs &pairs_;
    MatchingBudget &budget_;
    std::uint32_t firstCount_;
    std::uint32_t secondCount_;
    std::vector<std::uint32_t> flow_;       // by pair
    std::vector<std::uint32_t> room_;       // markers of each second stack not yet matched
    std::vector<std::uint32_t> reverseStart_; // the pairs of each second stack in reverse_
    std::vector<std::uint32_t> reverse_;
    std::vector<Cost> potential_; // of the stack nodes; the alone nodes' stay 0
    std::vector<Cost> distance_;
    std::vector<std::uint32_t> cameFrom_; // node
    std::vector<std::uint32_t> cameAlong_; // pair
    std::vector<std::uint32_t> settled_;
    std::vector<std::uint32_t> touched_;
    std::vector<Entry> queue_;
};

} // namespace tallyra
