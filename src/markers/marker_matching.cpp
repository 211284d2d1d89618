#include "markers/marker_matching.h"

#include "markers/nearby_pairs.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

namespace tallyra {

namespace {

constexpr int kNone = -1;

// What a matching costs: first the markers of the first set it leaves alone,
// then the distance of its pairs. Ordered by the first, then the second, so
// that one more pair outweighs any distance.
struct Cost {
    std::int64_t alone = 0;
    double distance = 0.0;

    Cost operator+(const Cost &o) const { return {alone + o.alone, distance + o.distance}; }
    Cost operator-(const Cost &o) const { return {alone - o.alone, distance - o.distance}; }
    friend auto operator<=>(const Cost &, const Cost &) = default;
};

constexpr Cost kZero{};
constexpr Cost kLeftAlone{1, 0.0};
constexpr Cost kUnreached{std::numeric_limits<std::int64_t>::max(), 0.0};

// Markers of both sets, the first set's before the second's, joined into the
// groups that pairs link.
class Groups {
public:
    explicit Groups(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }

    std::size_t Root(std::size_t node)
    {
        while (parent_[node] != node)
            node = parent_[node] = parent_[parent_[node]];
        return node;
    }
    void Join(std::size_t one, std::size_t other) { parent_[Root(one)] = Root(other); }

private:
    std::vector<std::size_t> parent_;
};

struct Edge {
    int right;
    double distance;
};

// One group as a bipartite graph of local indices: the first set's markers
// on the left, the second's on the right. Each left node also has a right
// node of its own, "alone", so that every left node is always matched and
// the Hungarian method applies: left nodes join one at a time, each along
// the cheapest path to a free right node, which may move earlier nodes to
// other partners or leave one alone. Potentials on the nodes keep every
// cost Dijkstra's search meets non-negative. A search from one node stops at
// the first free right node, so it stays among the few markers around it.
// The vectors are kept from group to group, so that the many small groups
// allocate nothing.
class GroupMatcher {
public:
    // `edges` holds each left node's edges, left node by left node.
    void Solve(int leftCount, int rightCount, const std::vector<int> &edgeStart, const std::vector<Edge> &edges)
    {
        leftCount_ = leftCount;
        rightCount_ = rightCount;
        const std::size_t rights = std::size_t(rightCount + leftCount);
        matchLeft_.assign(std::size_t(leftCount), kNone);
        matchRight_.assign(rights, kNone);
        potentialLeft_.assign(std::size_t(leftCount), kZero);
        potentialRight_.assign(rights, kZero);
        distance_.assign(std::size_t(leftCount) + rights, kUnreached);
        cameFrom_.assign(rights, kNone);
        for (int left = 0; left < leftCount; ++left)
            Add(left, edgeStart, edges);
    }

    // The right node matched with `left`, or kNone when it is alone.
    int MatchOfLeft(int left) const
    {
        const int right = matchLeft_[std::size_t(left)];
        return right < rightCount_ ? right : kNone;
    }

private:
    using Entry = std::pair<Cost, int>; // distance, node (right nodes after the left ones)

    int AloneNode(int left) const { return rightCount_ + left; }

    void Add(int source, const std::vector<int> &edgeStart, const std::vector<Edge> &edges)
    {
        settled_.clear();
        touched_.clear();
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        Reach(source, kZero, queue);
        int reached = kNone;
        Cost length;
        while (reached == kNone) {
            const auto [d, node] = queue.top();
            queue.pop();
            if (d > distance_[std::size_t(node)])
                continue;
            settled_.push_back(node);
            if (node < leftCount_) {
                for (int e = edgeStart[std::size_t(node)]; e < edgeStart[std::size_t(node) + 1]; ++e)
                    Relax(node, edges[std::size_t(e)].right, {0, edges[std::size_t(e)].distance}, d, queue);
                Relax(node, AloneNode(node), kLeftAlone, d, queue);
                continue;
            }
            const int right = node - leftCount_;
            const int next = matchRight_[std::size_t(right)];
            if (next == kNone) {
                reached = right;
                length = d;
            } else if (d < distance_[std::size_t(next)]) {
                // A matched edge is tight: walking it back costs nothing.
                Reach(next, d, queue);
            }
        }
        // Nodes settled nearer than the path gain the difference; the others
        // keep theirs, which shifts every potential by the same length.
        for (int node : settled_) {
            const Cost gain = distance_[std::size_t(node)] - length;
            if (node < leftCount_)
                potentialLeft_[std::size_t(node)] = potentialLeft_[std::size_t(node)] + gain;
            else
                potentialRight_[std::size_t(node - leftCount_)] = potentialRight_[std::size_t(node - leftCount_)] + gain;
        }
        for (int right = reached; right != kNone;) {
            const int left = cameFrom_[std::size_t(right)];
            const int previous = matchLeft_[std::size_t(left)];
            matchLeft_[std::size_t(left)] = right;
            matchRight_[std::size_t(right)] = left;
            right = previous;
        }
        for (int node : touched_)
            distance_[std::size_t(node)] = kUnreached;
    }

    template <typename Queue>
    void Reach(int node, Cost d, Queue &queue)
    {
        if (distance_[std::size_t(node)] == kUnreached)
            touched_.push_back(node);
        distance_[std::size_t(node)] = d;
        queue.push({d, node});
    }

    template <typename Queue>
    void Relax(int left, int right, Cost cost, Cost d, Queue &queue)
    {
        if (right == matchLeft_[std::size_t(left)])
            return;
        Cost reduced = cost + potentialLeft_[std::size_t(left)] - potentialRight_[std::size_t(right)];
        // Rounding may leave a tight edge a hair below zero.
        if (reduced.alone == 0 && reduced.distance < 0.0)
            reduced.distance = 0.0;
        const Cost through = d + reduced;
        if (through < distance_[std::size_t(leftCount_ + right)]) {
            cameFrom_[std::size_t(right)] = left;
            Reach(leftCount_ + right, through, queue);
        }
    }

    int leftCount_ = 0;
    int rightCount_ = 0;
    std::vector<int> matchLeft_;
    std::vector<int> matchRight_;
    std::vector<Cost> potentialLeft_;
    std::vector<Cost> potentialRight_;
    std::vector<Cost> distance_;
    std::vector<int> cameFrom_;
    std::vector<int> settled_;
    std::vector<int> touched_;
};

} // namespace

std::vector<MarkerPair> MatchMarkers(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                     std::int32_t radius)
{
    const std::vector<NearbyPair> pairs = NearbyPairs(first, second, radius);
    const std::size_t firstCount = first.size();
    Groups groups(firstCount + second.size());
    for (const NearbyPair &p : pairs)
        groups.Join(p.a, firstCount + p.b);

    // The pairs of each group together, still ordered by a within it.
    std::vector<std::size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::size_t> groupOf(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        groupOf[i] = groups.Root(pairs[i].a);
    std::stable_sort(order.begin(), order.end(),
                     [&groupOf](std::size_t l, std::size_t r) { return groupOf[l] < groupOf[r]; });

    std::vector<int> localOf(firstCount + second.size(), kNone);
    std::vector<std::size_t> lefts;
    std::vector<std::size_t> rights;
    std::vector<int> edgeStart;
    std::vector<Edge> edges;
    GroupMatcher matcher;
    std::vector<MarkerPair> matched;
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin;
        while (end < order.size() && groupOf[order[end]] == groupOf[order[begin]])
            ++end;
        lefts.clear();
        rights.clear();
        edgeStart.clear();
        edges.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const NearbyPair &p = pairs[order[i]];
            if (localOf[p.a] == kNone) {
                localOf[p.a] = int(lefts.size());
                lefts.push_back(p.a);
                edgeStart.push_back(int(edges.size()));
            }
            int &right = localOf[firstCount + p.b];
            if (right == kNone) {
                right = int(rights.size());
                rights.push_back(p.b);
            }
            edges.push_back({right, p.distance});
        }
        edgeStart.push_back(int(edges.size()));
        matcher.Solve(int(lefts.size()), int(rights.size()), edgeStart, edges);
        for (std::size_t left = 0; left < lefts.size(); ++left) {
            const int right = matcher.MatchOfLeft(int(left));
            if (right != kNone)
                matched.push_back({lefts[left], rights[std::size_t(right)]});
            localOf[lefts[left]] = kNone;
        }
        for (std::size_t right : rights)
            localOf[firstCount + right] = kNone;
        begin = end;
    }
    std::sort(matched.begin(), matched.end(), [](const MarkerPair &l, const MarkerPair &r) { return l.a < r.a; });
    return matched;
}

} // namespace tallyra
