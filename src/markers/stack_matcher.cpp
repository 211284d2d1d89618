#include "markers/stack_matcher.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace tallyra {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

} // namespace

StackMatcher::StackMatcher(const MarkerStacks &first, const MarkerStacks &second, const NearbyPairs &pairs,
                           MatchingBudget &budget)
    : first_(first), second_(second), pairs_(pairs), budget_(budget), firstCount_(std::uint32_t(first.size())),
      secondCount_(std::uint32_t(second.size())), flow_(pairs.size()), room_(second.size()),
      reverseStart_(second.size() + 1), reverse_(pairs.size())
{
    for (std::uint32_t stack = 0; stack < secondCount_; ++stack)
        room_[stack] = second.Height(stack);
    for (std::uint32_t pair = 0; pair < pairs.size(); ++pair)
        ++reverseStart_[pairs.Partner(pair) + 1];
    std::partial_sum(reverseStart_.begin(), reverseStart_.end(), reverseStart_.begin());
    std::vector<std::uint32_t> filled(reverseStart_.begin(), reverseStart_.end() - 1);
    for (std::uint32_t pair = 0; pair < pairs.size(); ++pair)
        reverse_[filled[pairs.Partner(pair)]++] = pair;

    const std::size_t nodes = std::size_t(firstCount_) * 2 + secondCount_;
    potential_.assign(std::size_t(firstCount_) + secondCount_, Cost{});
    distance_.assign(nodes, kUnreached);
    cameFrom_.assign(nodes, kNone);
    cameAlong_.assign(nodes, kNone);
    for (std::uint32_t stack = 0; stack < firstCount_; ++stack)
        for (std::uint32_t unsent = first.Height(stack); unsent > 0;)
            unsent -= SendAlongCheapestChain(stack, unsent);
}

StackMatcher::Cost StackMatcher::PairCost(std::uint32_t pair) const
{
    const MarkerLine &a = first_.Tops()[pairs_.Owner(pair)];
    const MarkerLine &b = second_.Tops()[pairs_.Partner(pair)];
    // Within the radius, both differences fit 31 bits.
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return {0, a.markerClass == b.markerClass ? 0 : 1, std::sqrt(double(std::uint64_t(dx * dx + dy * dy)))};
}

StackMatcher::Cost StackMatcher::Reduced(Cost cost, std::uint32_t from, std::uint32_t to) const
{
    const Cost zero{};
    Cost reduced = cost + (from < potential_.size() ? potential_[from] : zero)
                   - (to < potential_.size() ? potential_[to] : zero);
    // Rounding may leave a tight edge a hair below zero.
    if (reduced.alone == 0 && reduced.otherClass == 0 && reduced.distance < 0.0)
        reduced.distance = 0.0;
    return reduced;
}

void StackMatcher::Reach(std::uint32_t node, Cost distance, std::uint32_t from, std::uint32_t pair)
{
    if (!(distance < distance_[node]))
        return;
    if (distance_[node] == kUnreached)
        touched_.push_back(node);
    distance_[node] = distance;
    cameFrom_[node] = from;
    cameAlong_[node] = pair;
    queue_.push_back({distance, node});
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
}

// Dijkstra's search from `source` over the residual graph, by reduced costs,
// up to the first node where a marker can end: a second stack with room or
// an alone node. Returns that node; the settled nodes are in settled_.
std::uint32_t StackMatcher::Search(std::uint32_t source)
{
    settled_.clear();
    touched_.clear();
    queue_.clear();
    Reach(source, Cost{}, kNone, kNone);
    for (;;) {
        std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
        const auto [d, node] = queue_.back();
        queue_.pop_back();
        budget_.Spend(1);
        if (d > distance_[node])
            continue;
        settled_.push_back(node);
        if (node >= firstCount_ + secondCount_)
            return node;
        if (node < firstCount_) {
            Reach(AloneNode(node), d + Reduced({1, 0, 0.0}, node, AloneNode(node)), node, kNone);
            const std::uint32_t end = pairs_.End(node);
            budget_.Spend(end - pairs_.Begin(node));
            for (std::uint32_t pair = pairs_.Begin(node); pair < end; ++pair) {
                const std::uint32_t to = SecondNode(pairs_.Partner(pair));
                Reach(to, d + Reduced(PairCost(pair), node, to), node, pair);
            }
            continue;
        }
        const std::uint32_t stack = node - firstCount_;
        if (room_[stack] > 0)
            return node;
        // A full stack passes a chain on: one of its partners gives it up
        // and looks for another. Walking a pair back refunds its cost.
        budget_.Spend(reverseStart_[stack + 1] - reverseStart_[stack]);
        for (std::uint32_t i = reverseStart_[stack]; i < reverseStart_[stack + 1]; ++i) {
            const std::uint32_t pair = reverse_[i];
            if (flow_[pair] == 0)
                continue;
            const std::uint32_t to = pairs_.Owner(pair);
            Reach(to, d + Reduced(Cost{} - PairCost(pair), node, to), node, pair);
        }
    }
}

std::uint32_t StackMatcher::SendAlongCheapestChain(std::uint32_t source, std::uint32_t unsent)
{
    const std::uint32_t end = Search(source);
    const Cost length = distance_[end];
    for (std::uint32_t node : settled_)
        if (node < potential_.size())
            potential_[node] = potential_[node] + (distance_[node] - length);

    std::uint32_t sent = unsent;
    if (end < AloneNode(0))
        sent = std::min(sent, room_[end - firstCount_]);
    for (std::uint32_t node = end; node != source; node = cameFrom_[node])
        if (node < firstCount_)
            sent = std::min(sent, flow_[cameAlong_[node]]);
    if (end < AloneNode(0))
        room_[end - firstCount_] -= sent;
    for (std::uint32_t node = end; node != source; node = cameFrom_[node]) {
        if (node >= AloneNode(0))
            continue;
        if (node < firstCount_)
            flow_[cameAlong_[node]] -= sent;
        else
            flow_[cameAlong_[node]] += sent;
    }
    for (std::uint32_t node : touched_)
        distance_[node] = kUnreached;
    return sent;
}

} // namespace tallyra
