// compare's matching of two full counts, and of two full counts at one
// point beside a plain matcher that serves that case alone; and the
// decisions on every disagreement of the full counts settled. Run as
//   compare_bench --write-counts DIR
// it writes the two full counts as DIR/first.txt and DIR/second.txt, for
// bench/references.py to match them with scipy. Each matching gives its
// pairs, its pairs of one class and their total distance as counters, so
// that bench.sh can tell that the references found a matching as good.
#include "markers/marker_text_file.h"
#include "comparison/disagreement_decisions.h"
#include "comparison/marker_matching.h"
#include "comparison/merged_count.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace tallyra;

namespace {

constexpr std::size_t kFullCount = 65535;
constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;

// Two observers' counts of one crowded picture: the second clicks each cell
// a few pixels from where the first did, calls one in twenty another class,
// misses one in twenty and marks as many that the first did not.
struct TwoCounts {
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;

    TwoCounts()
    {
        std::uint32_t state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (std::size_t i = 0; i < kFullCount; ++i) {
            const MarkerLine cell{kMarkerClasses[i % 4], std::int32_t(next() % kWidth), std::int32_t(next() % kHeight)};
            first.push_back(cell);
            if (next() % 20 == 0) {
                second.push_back({MarkerClass::K, std::int32_t(next() % kWidth), std::int32_t(next() % kHeight)});
                continue;
            }
            const MarkerClass called = next() % 20 == 0 ? kMarkerClasses[(i + 1) % 4] : cell.markerClass;
            second.push_back({called, cell.x + std::int32_t(next() % 7) - 3, cell.y + std::int32_t(next() % 7) - 3});
        }
    }
};

const TwoCounts &Counts()
{
    static const TwoCounts counts;
    return counts;
}

// 65,535 against 65,535 markers of all classes at one point, as when a
// count is clamped into a corner or imported twice onto one spot: every
// marker lies within the radius of every other.
struct CountsAtOnePoint {
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;

    CountsAtOnePoint()
    {
        for (std::size_t i = 0; i < kFullCount; ++i) {
            first.push_back({kMarkerClasses[i % 4], 100, 100});
            second.push_back({kMarkerClasses[i / 3 % 4], 100, 100});
        }
    }
};

const CountsAtOnePoint &AtOnePoint()
{
    static const CountsAtOnePoint counts;
    return counts;
}

void ReportMatching(benchmark::State &state, std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                    const std::vector<MarkerPair> &pairs)
{
    std::size_t oneClass = 0;
    double distance = 0;
    for (const MarkerPair &pair : pairs) {
        const MarkerLine &a = first[pair.a];
        const MarkerLine &b = second[pair.b];
        oneClass += a.markerClass == b.markerClass;
        distance += std::hypot(double(a.x) - b.x, double(a.y) - b.y);
    }
    state.counters["pairs"] = double(pairs.size());
    state.counters["same_class"] = double(oneClass);
    state.counters["distance"] = distance;
}

// 65,535 against 65,535 markers; the wider radius links more markers into
// each group.
void MatchFullCounts(benchmark::State &state)
{
    const std::int32_t radius = std::int32_t(state.range(0));
    std::vector<MarkerPair> pairs;
    for (auto _ : state)
        pairs = MatchMarkers(Counts().first, Counts().second, radius);
    ReportMatching(state, Counts().first, Counts().second, pairs);
}
BENCHMARK(MatchFullCounts)->Arg(10)->Apply(Runs<9>);
BENCHMARK(MatchFullCounts)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// The worst case of pairing every marker with every other.
void MatchFullCountsAtOnePoint(benchmark::State &state)
{
    std::vector<MarkerPair> pairs;
    for (auto _ : state)
        pairs = MatchMarkers(AtOnePoint().first, AtOnePoint().second, std::int32_t(state.range(0)));
    ReportMatching(state, AtOnePoint().first, AtOnePoint().second, pairs);
}
BENCHMARK(MatchFullCountsAtOnePoint)->Arg(10)->Apply(Runs<9>);

// The reference at one point: where every marker lies within the radius of
// every other, at no distance, the best matching pairs the markers of each
// class with those of the same class first, in the order of their indices,
// and then the rest with each other. It gives the pairs ordered by the
// first count's marker, as compare's matching does.
std::vector<MarkerPair> PlainMatchAtOnePoint(std::span<const MarkerLine> first, std::span<const MarkerLine> second)
{
    std::array<std::vector<std::uint32_t>, 4> secondOfClass;
    for (std::size_t b = 0; b < second.size(); ++b)
        secondOfClass[std::size_t(ClassIndex(second[b].markerClass))].push_back(std::uint32_t(b));
    constexpr std::uint32_t kAlone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> partnerOf(first.size(), kAlone);
    std::array<std::size_t, 4> used{};
    std::vector<std::uint32_t> left;
    for (std::size_t a = 0; a < first.size(); ++a) {
        const std::size_t c = std::size_t(ClassIndex(first[a].markerClass));
        if (used[c] < secondOfClass[c].size())
            partnerOf[a] = secondOfClass[c][used[c]++];
        else
            left.push_back(std::uint32_t(a));
    }
    std::size_t next = 0;
    for (std::size_t c = 0; c < 4; ++c)
        for (; used[c] < secondOfClass[c].size() && next < left.size(); ++used[c])
            partnerOf[left[next++]] = secondOfClass[c][used[c]];
    std::vector<MarkerPair> pairs;
    pairs.reserve(std::min(first.size(), second.size()));
    for (std::size_t a = 0; a < first.size(); ++a)
        if (partnerOf[a] != kAlone)
            pairs.push_back({a, partnerOf[a]});
    return pairs;
}

void PlainMatcherAtOnePoint(benchmark::State &state)
{
    std::vector<MarkerPair> pairs;
    for (auto _ : state)
        pairs = PlainMatchAtOnePoint(AtOnePoint().first, AtOnePoint().second);
    ReportMatching(state, AtOnePoint().first, AtOnePoint().second, pairs);
}
BENCHMARK(PlainMatcherAtOnePoint)->Apply(Runs<9>);

// A decision on every disagreement of the two counts and their matching,
// each side in turn, as a reviewer settles them one by one.
std::vector<Decision> EveryDisagreementDecided(std::span<const MarkerLine> first, std::span<const MarkerLine> second,
                                               const std::vector<MarkerPair> &pairs)
{
    std::vector<std::optional<std::size_t>> partnerOfFirst(first.size());
    std::vector<bool> secondPaired(second.size(), false);
    for (const MarkerPair &p : pairs) {
        partnerOfFirst[p.a] = p.b;
        secondPaired[p.b] = true;
    }
    std::vector<Dispute> disputes;
    for (std::size_t a = 0; a < first.size(); ++a)
        if (!partnerOfFirst[a] || first[a].markerClass != second[*partnerOfFirst[a]].markerClass)
            disputes.push_back({a, partnerOfFirst[a]});
    for (std::size_t b = 0; b < second.size(); ++b)
        if (!secondPaired[b])
            disputes.push_back({std::nullopt, b});
    std::vector<Decision> decisions;
    for (std::size_t i = 0; i < disputes.size(); ++i)
        decisions.push_back(
            DecisionOn(first, second, disputes[i], i % 2 == 0 ? DecidedSide::Other : DecidedSide::This));
    return decisions;
}

// The decisions laid on the full counts and their merge, as compare
// --decisions does after the matching and the window's read-out after an
// edit; beside that matching (MatchFullCounts/10).
void SettleFullCounts(benchmark::State &state)
{
    const auto pairs = MatchMarkers(Counts().first, Counts().second, kDefaultMatchRadius);
    const std::vector<Decision> decisions = EveryDisagreementDecided(Counts().first, Counts().second, pairs);
    Settlement settled;
    std::vector<MarkerLine> merged;
    for (auto _ : state) {
        settled = Settle(Counts().first, Counts().second, pairs, decisions);
        merged = MergedCount(Counts().first, Counts().second, pairs, PreferredCount::A, false, settled);
    }
    state.counters["decisions"] = double(decisions.size());
    state.counters["decided"] = double(settled.Decided());
    state.counters["undecided"] = double(settled.undecided);
}
BENCHMARK(SettleFullCounts)->Apply(Runs<9>);

void Write(const std::string &path, const std::vector<MarkerLine> &markers)
{
    std::ofstream(path, std::ios::binary) << MarkerFileText("/data/slide.jpg", markers);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-counts") == 0) {
        Write(std::string(argv[2]) + "/first.txt", Counts().first);
        Write(std::string(argv[2]) + "/second.txt", Counts().second);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
