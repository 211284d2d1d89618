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
constexpr double kUnreached = std::numeric_limits<double>::infinity();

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
    double cost;
};

// One group as a bipartite graph of local indices: the first set's markers
// on the left, the second's on the right. The vectors are kept from group to
// group, so that the many small groups allocate nothing.
class GroupMatcher {
public:
    // `edges` holds each left node's edges, left node by left node.
    void Solve(int leftCount, int rightCount, const std::vector<int> &edgeStart, const std::vector<Edge> &edges)
    {
        leftCount_ = leftCount;
        matchLeft_.assign(std::size_t(leftCount), kNone);
        matchRight_.assign(std::size_t(rightCount), kNone);
        potentialLeft_.assign(std::size_t(leftCount), 0.0);
        potentialRight_.assign(std::size_t(rightCount), 0.0);
        while (Augment(edgeStart, edges)) {
        }
    }

    int MatchOfLeft(int left) const { return matchLeft_[std::size_t(left)]; }

private:
    using Entry = std::pair<double, int>; // distance, node (right nodes after the left ones)

    // Finds the shortest path from any unmatched left node to an unmatched
    // right node in reduced costs, which the potentials keep non-negative so
    // that Dijkstra's search applies, and flips the path's edges.
    bool Augment(const std::vector<int> &edgeStart, const std::vector<Edge> &edges)
    {
        const std::size_t nodes = matchLeft_.size() + matchRight_.size();
        distance_.assign(nodes, kUnreached);
        cameFrom_.assign(matchRight_.size(), kNone);
        settled_.clear();
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (int left = 0; left < leftCount_; ++left) {
            if (matchLeft_[std::size_t(left)] == kNone) {
                distance_[std::size_t(left)] = 0.0;
                queue.push({0.0, left});
            }
        }
        int reached = kNone;
        double length = 0.0;
        while (!queue.empty()) {
            const auto [d, node] = queue.top();
            queue.pop();
            if (d > distance_[std::size_t(node)])
                continue;
            settled_.push_back(node);
            if (node < leftCount_) {
                Relax(node, d, edgeStart, edges, queue);
                continue;
            }
            const int right = node - leftCount_;
            const int next = matchRight_[std::size_t(right)];
            if (next == kNone) {
                reached = right;
                length = d;
                break;
            }
            // A matched edge is tight: walking it back costs nothing.
            if (d < distance_[std::size_t(next)]) {
                distance_[std::size_t(next)] = d;
                queue.push({d, next});
            }
        }
        if (reached == kNone)
            return false;
        // Nodes settled nearer than the path gain the difference; the others
        // keep theirs, which shifts every potential by the same length.
        for (int node : settled_) {
            const double gain = distance_[std::size_t(node)] - length;
            if (node < leftCount_)
                potentialLeft_[std::size_t(node)] += gain;
            else
                potentialRight_[std::size_t(node - leftCount_)] += gain;
        }
        for (int right = reached; right != kNone;) {
            const int left = cameFrom_[std::size_t(right)];
            const int previous = matchLeft_[std::size_t(left)];
            matchLeft_[std::size_t(left)] = right;
            matchRight_[std::size_t(right)] = left;
            right = previous;
        }
        return true;
    }

    template <typename Queue>
    void Relax(int left, double d, const std::vector<int> &edgeStart, const std::vector<Edge> &edges, Queue &queue)
    {
        for (int e = edgeStart[std::size_t(left)]; e < edgeStart[std::size_t(left) + 1]; ++e) {
            const Edge &edge = edges[std::size_t(e)];
            if (edge.right == matchLeft_[std::size_t(left)])
                continue;
            // Rounding may leave a tight edge a hair below zero.
            const double reduced = std::max(
                0.0, edge.cost + potentialLeft_[std::size_t(left)] - potentialRight_[std::size_t(edge.right)]);
            const std::size_t node = std::size_t(leftCount_ + edge.right);
            if (d + reduced < distance_[node]) {
                distance_[node] = d + reduced;
                cameFrom_[std::size_t(edge.right)] = left;
                queue.push({d + reduced, int(node)});
            }
        }
    }

    int leftCount_ = 0;
    std::vector<int> matchLeft_;
    std::vector<int> matchRight_;
    std::vector<double> potentialLeft_;
    std::vector<double> potentialRight_;
    std::vector<double> distance_;
    std::vector<int> cameFrom_;
    std::vector<int> settled_;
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
