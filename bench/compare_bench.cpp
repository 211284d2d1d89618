#include "markers/marker_matching.h"
#include "markers/marker_text_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tallyra;

namespace {

constexpr std::size_t kFullCount = 65535;
constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;

std::string Scratch(const char *name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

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

double Fastest(const std::vector<double> &times) { return *std::min_element(times.begin(), times.end()); }

void Write(const std::string &path, const std::vector<MarkerLine> &markers)
{
    std::ofstream out(path, std::ios::binary);
    out << "; /data/slide.jpg\r\n";
    for (const MarkerLine &m : markers)
        out << ClassLetter(m.markerClass) << ' ' << m.x << ' ' << m.y << "\r\n";
}

// The reference: what compare spends before matching, reading both files.
void ReadTwoFullFiles(benchmark::State &state)
{
    const std::string first = Scratch("-first.txt");
    const std::string second = Scratch("-second.txt");
    Write(first, Counts().first);
    Write(second, Counts().second);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadMarkerLines(first));
        benchmark::DoNotOptimize(ReadMarkerLines(second));
    }
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}
BENCHMARK(ReadTwoFullFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

// 65,535 against 65,535 markers; the wider radius links more markers into
// each group.
void MatchFullCounts(benchmark::State &state)
{
    const std::int32_t radius = std::int32_t(state.range(0));
    std::size_t pairs = 0;
    for (auto _ : state)
        pairs = MatchMarkers(Counts().first, Counts().second, radius).size();
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(MatchFullCounts)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(MatchFullCounts)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// The worst case of pairing every marker with every other: 65,535 against
// 65,535 markers of all classes at one point, as when a count is clamped into
// a corner or imported twice onto one spot.
void MatchFullCountsAtOnePoint(benchmark::State &state)
{
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;
    for (std::size_t i = 0; i < kFullCount; ++i) {
        first.push_back({kMarkerClasses[i % 4], 100, 100});
        second.push_back({kMarkerClasses[i / 3 % 4], 100, 100});
    }
    std::size_t pairs = 0;
    for (auto _ : state)
        pairs = MatchMarkers(first, second, std::int32_t(state.range(0))).size();
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(MatchFullCountsAtOnePoint)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

} // namespace
