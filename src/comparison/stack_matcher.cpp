#include "comparison/stack_matcher.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tallyra {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

} // namespace

StackMatcher::StackMatcher(const MarkerStacks &first, const MarkerStacks &second, const NearbyPairs &pairs,
                           MatchingBudget &budget)
    : firstCount_(std::uint32_t(first.size())), budget_(budget)
{
    tops_.reserve(first.size() + second.size());
    tops_.insert(tops_.end(), first.Tops().begin(), first.Tops().end());
    tops_.insert(tops_.end(), second.Tops().begin(), second.Tops().end());
    room_.reserve(tops_.size());
    for (std::size_t stack = 0; stack < first.size(); ++stack)
        room_.push_back(first.Height(stack));
    for (std::size_t stack = 0; stack < second.size(); ++stack)
        room_.push_back(second.Height(stack));
    LinkStacks(pairs);
    ChooseSenders(pairs);

    potential_.assign(StackCount(), Cost{});
    distance_.assign(std::size_t(StackCount()) * 2, kUnreached);
    cameFrom_.assign(distance_.size(), kNone);
    cameAlong_.assign(distance_.size(), kNone);
    for (std::uint32_t stack = 0; stack < StackCount(); ++stack) {
        // A stack without a pair keeps its markers alone, with no search.
        if (!sends_[stack] || linkStart_[stack] == linkStart_[stack + 1])
            continue;
        for (std::uint32_t unsent = room_[stack]; unsent > 0;)
            unsent -= Send(stack, unsent);
    }
}

void StackMatcher::ForEachPairing(const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)> &paired) const
{
    for (std::uint32_t stack = 0; stack < firstCount_; ++stack)
        for (std::uint32_t i = linkStart_[stack]; i < linkStart_[stack + 1]; ++i)
            if (flow_[links_[i].pair] > 0)
                paired(stack, links_[i].node - firstCount_, flow_[links_[i].pair]);
}

// Both counts' stacks see their pairs: the first's in the order of the
// pairs, the second's by first stack.
void StackMatcher::LinkStacks(const NearbyPairs &pairs)
{
    linkStart_.assign(std::size_t(StackCount()) + 1, 0);
    for (std::uint32_t stack = 0; stack < firstCount_; ++stack)
        linkStart_[stack + 1] = pairs.End(stack) - pairs.Begin(stack);
    for (std::uint32_t pair = 0; pair < pairs.size(); ++pair)
        ++linkStart_[firstCount_ + pairs.Partner(pair) + 1];
    std::partial_sum(linkStart_.begin(), linkStart_.end(), linkStart_.begin());
    links_.resize(pairs.size() * 2);
    flow_.assign(pairs.size(), 0);
    std::vector<std::uint32_t> filled(linkStart_.begin(), linkStart_.end() - 1);
    for (std::uint32_t stack = 0; stack < firstCount_; ++stack)
        for (std::uint32_t pair = pairs.Begin(stack); pair < pairs.End(stack); ++pair) {
            const std::uint32_t other = firstCount_ + pairs.Partner(pair);
            links_[filled[stack]++] = {pair, other};
            links_[filled[other]++] = {pair, stack};
        }
}

// In each group of stacks that pairs link, the count with fewer markers
// there sends them; the other receives.
void StackMatcher::ChooseSenders(const NearbyPairs &pairs)
{
    std::vector<std::uint32_t> group(StackCount());
    std::iota(group.begin(), group.end(), std::uint32_t(0));
    const auto root = [&group](std::uint32_t node) {
        while (group[node] != node)
            node = group[node] = group[group[node]];
        return node;
    };
    for (std::uint32_t stack = 0; stack < firstCount_; ++stack)
        for (std::uint32_t pair = pairs.Begin(stack); pair < pairs.End(stack); ++pair)
            group[root(stack)] = root(firstCount_ + pairs.Partner(pair));
    std::vector<std::int64_t> firstLess(StackCount()); // first's markers less second's, by group
    for (std::uint32_t stack = 0; stack < StackCount(); ++stack)
        firstLess[root(stack)] += stack < firstCount_ ? std::int64_t(room_[stack]) : -std::int64_t(room_[stack]);
    sends_.resize(StackCount());
    for (std::uint32_t stack = 0; stack < StackCount(); ++stack)
        sends_[stack] = (stack < firstCount_) == (firstLess[root(stack)] <= 0);
}

StackMatcher::Cost StackMatcher::PairCost(std::uint32_t from, std::uint32_t to) const
{
    const MarkerLine &a = tops_[from];
    const MarkerLine &b = tops_[to];
    // Within the radius, both differences fit 31 bits.
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return {0, a.markerClass == b.markerClass ? 0 : 1, std::sqrt(double(std::uint64_t(dx * dx + dy * dy)))};
}

StackMatcher::Cost StackMatcher::Through(const Cost &atFrom, std::uint32_t from, Cost cost, std::uint32_t to) const
{
    Cost through = atFrom + cost + potential_[from];
    if (to < StackCount())
        through = through - potential_[to];
    // Rounding may leave a tight edge a hair below zero.
    if (through.alone == atFrom.alone && through.otherClass == atFrom.otherClass && through.distance < atFrom.distance)
        through.distance = atFrom.distance;
    return through;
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
    std::push_heap(queue_.begin(), queue_.end());
}

// Dijkstra's search from `source` over the residual graph, by reduced costs,
// up to the first node where a marker can end: a receiving stack with room
// or an alone node. Returns that node; the settled nodes are in settled_.
std::uint32_t StackMatcher::Search(std::uint32_t source)
{
    settled_.clear();
    touched_.clear();
    queue_.clear();
    Reach(source, Cost{}, kNone, kNone);
    for (;;) {
        std::pop_heap(queue_.begin(), queue_.end());
        const auto [d, node] = queue_.back();
        queue_.pop_back();
        budget_.Spend(1);
        if (distance_[node] < d)
            continue;
        settled_.push_back(node);
        if (node >= StackCount() || (!sends_[node] && room_[node] > 0))
            return node;
        budget_.Spend(linkStart_[node + 1] - linkStart_[node]);
        if (sends_[node]) {
            Reach(AloneNode(node), Through(d, node, {1, 0, 0.0}, AloneNode(node)), node, kNone);
            for (std::uint32_t i = linkStart_[node]; i < linkStart_[node + 1]; ++i)
                Reach(links_[i].node, Through(d, node, PairCost(node, links_[i].node), links_[i].node), node,
                      links_[i].pair);
            continue;
        }
        // A full stack passes the chain on: one of its partners gives it up
        // and looks for another. Walking a pair back refunds its cost.
        for (std::uint32_t i = linkStart_[node]; i < linkStart_[node + 1]; ++i)
            if (flow_[links_[i].pair] > 0)
                Reach(links_[i].node, Through(d, node, Cost{} - PairCost(node, links_[i].node), links_[i].node), node,
                      links_[i].pair);
    }
}

// Sends as many of `source`'s markers still unsent as the cheapest chain
// takes; returns how many.
std::uint32_t StackMatcher::Send(std::uint32_t source, std::uint32_t unsent)
{
    const std::uint32_t end = Search(source);
    const Cost length = distance_[end];
    for (std::uint32_t node : settled_)
        if (node < StackCount())
            potential_[node] = potential_[node] + (distance_[node] - length);

    std::uint32_t sent = unsent;
    if (end < StackCount())
        sent = std::min(sent, room_[end]);
    for (std::uint32_t node = end; node != source; node = cameFrom_[node])
        if (node < StackCount() && sends_[node])
            sent = std::min(sent, flow_[cameAlong_[node]]);
    if (end < StackCount())
        room_[end] -= sent;
    for (std::uint32_t node = end; node != source; node = cameFrom_[node]) {
        if (node >= StackCount())
            continue;
        if (sends_[node])
            flow_[cameAlong_[node]] -= sent;
        else
            flow_[cameAlong_[node]] += sent;
    }
    for (std::uint32_t node : touched_)
        distance_[node] = kUnreached;
    return sent;
}

} // namespace tallyra
