#pragma once

#include "comparison/marker_stacks.h"
#include "comparison/matching_budget.h"
#include "comparison/nearby_pairs.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tallyra {

// Matches the markers of two counts stacked by place, as a flow: markers of
// one count's stacks go to stacks of the other within the radius, no stack
// taking more than it holds, or stay alone. A matching costs, in this
// order, the markers it leaves alone, its pairs of two classes, and the
// total distance of its pairs; the matcher finds one of least cost, so it
// has the most pairs, then the most of one class, then the least distance.
//
// The method is successive shortest paths for a minimum-cost flow with node
// potentials (Ahuja, Magnanti and Orlin, "Network Flows", 1993, section
// 9.7), the costs ordered lexicographically. Stacks join one at a time, as
// the Hungarian method adds rows (Kuhn 1955; Jonker and Volgenant 1987;
// Crouse, "On implementing 2D rectangular assignment algorithms", IEEE TAES
// 52(4), 2016): each sends its markers along the cheapest chains of
// re-pairings that free a partner, or alone. Dijkstra's search of a chain
// stops at the first stack with room or the cost of staying alone, and only
// the nodes it settled change their potentials, by their distance less the
// chain's, which keeps every reduced cost non-negative. A search never
// leaves the group of stacks that pairs link to its own, so groups are
// solved apart. In each group the stacks of the count with fewer markers
// there join: the other count has room to spare, so few searches have to
// prove that no partner is left, which takes a search over the whole group.
// Every node and edge a search meets is spent from the budget.
class StackMatcher {
public:
    // Nodes and links are numbered in 32 bits, so the two counts have at
    // most this many stacks together; more would not fit in memory anyway.
    static constexpr std::size_t kMostStacks = std::size_t(1) << 30;

    StackMatcher(const MarkerStacks &first, const MarkerStacks &second, const NearbyPairs &pairs,
                 MatchingBudget &budget);

    // Calls `paired` with each first stack, second stack and how many of
    // their markers are paired, by first stack and then second, for every
    // such pair of stacks.
    void ForEachPairing(const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> &paired) const;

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
        friend bool operator==(const Cost &, const Cost &) = default;
        bool operator<(const Cost &o) const
        {
            if (alone != o.alone)
                return alone < o.alone;
            if (otherClass != o.otherClass)
                return otherClass < o.otherClass;
            return distance < o.distance;
        }
    };
    static constexpr Cost kUnreached{std::numeric_limits<std::int64_t>::max(), 0, 0.0};
    struct Entry {
        Cost distance;
        std::uint32_t node;

        // Makes the standard heap, a max-heap, give the least distance first.
        bool operator<(const Entry &o) const { return o.distance < distance; }
    };

    // A pair of stacks seen from one of them.
    struct Link {
        std::uint32_t pair;
        std::uint32_t node;
    };

    // Nodes: the first count's stacks, then the second's, then an "alone"
    // node for each of them.
    std::uint32_t StackCount() const { return std::uint32_t(tops_.size()); }
    std::uint32_t AloneNode(std::uint32_t stack) const { return StackCount() + stack; }

    void LinkStacks(const NearbyPairs &pairs);
    void ChooseSenders(const NearbyPairs &pairs);
    Cost PairCost(std::uint32_t from, std::uint32_t to) const;
    // The distance of `to` through `from`, at `atFrom`, along an edge of
    // `cost`: by its reduced cost, the cost plus the potential of `from` less
    // that of `to`.
    Cost Through(const Cost &atFrom, std::uint32_t from, Cost cost, std::uint32_t to) const;
    std::uint32_t Send(std::uint32_t source, std::uint32_t unsent);
    std::uint32_t Search(std::uint32_t source);
    void Reach(std::uint32_t node, Cost distance, std::uint32_t from, std::uint32_t pair);

    std::uint32_t firstCount_;
    MatchingBudget &budget_;
    std::vector<MarkerLine> tops_;         // by stack node
    std::vector<std::uint32_t> room_;      // markers of each stack not yet sent or matched
    std::vector<bool> sends_;              // whether the stack's markers join, or wait for partners
    std::vector<std::uint32_t> linkStart_; // of each stack node's links, and the end
    std::vector<Link> links_;
    std::vector<std::uint32_t> flow_; // markers paired, by pair
    std::vector<Cost> potential_;     // of the stack nodes; the alone nodes' stay 0
    std::vector<Cost> distance_;
    std::vector<std::uint32_t> cameFrom_;  // node
    std::vector<std::uint32_t> cameAlong_; // pair
    std::vector<std::uint32_t> settled_;
    std::vector<std::uint32_t> touched_;
    std::vector<Entry> queue_;
};

} // namespace tallyra
