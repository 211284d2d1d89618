#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_file_writing.h"
#include "markers/marker_text_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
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

// A full count of a large picture, the classes taking turns.
const std::vector<MarkerLine> &FullCount()
{
    static const std::vector<MarkerLine> markers = [] {
        std::vector<MarkerLine> lines;
        std::uint32_t state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (std::size_t i = 0; i < kFullCount; ++i)
            lines.push_back({kMarkerClasses[i % 4], std::int32_t(next() % kWidth), std::int32_t(next() % kHeight)});
        return lines;
    }();
    return markers;
}

double Fastest(const std::vector<double> &times) { return *std::min_element(times.begin(), times.end()); }

MarkerWriting Writing(MarkerFormat format)
{
    MarkerWriting writing;
    writing.format = format;
    writing.image = "/data/slide.jpg";
    writing.source = "slide.txt";
    return writing;
}

// The reference: the marker text file written by the export's writer and
// read by the import's reader.
void TextFileAndBack(benchmark::State &state)
{
    const std::string path = Scratch("-count.txt");
    for (auto _ : state) {
        WriteMarkerFile(path, FullCount(), Writing(MarkerFormat::Tallyra));
        benchmark::DoNotOptimize(ReadMarkerLines(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(TextFileAndBack)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

// The full count written in a format and read back, its format told from
// its content, as tallyra-batch markers converts there and back.
void ThroughFormatAndBack(benchmark::State &state, MarkerFormat format)
{
    const std::string path = Scratch("-count");
    std::size_t markers = 0;
    for (auto _ : state) {
        WriteMarkerFile(path, FullCount(), Writing(format));
        markers = ReadMarkerFile(path, {}).markers.size();
    }
    if (markers != kFullCount)
        state.SkipWithError("markers lost on the way");
    std::filesystem::remove(path);
}
#define THROUGH(name, format)                                                                                          \
    BENCHMARK_CAPTURE(ThroughFormatAndBack, name, format)                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ComputeStatistics("min", Fastest)                                                                            \
        ->ReportAggregatesOnly(true)
THROUGH(tallyra, MarkerFormat::Tallyra);
THROUGH(cellcounter, MarkerFormat::CellCounter);
THROUGH(qupath_geojson, MarkerFormat::QupathGeojson);
THROUGH(qupath_tsv, MarkerFormat::QupathTsv);
THROUGH(napari, MarkerFormat::Napari);
THROUGH(dotdotgoose, MarkerFormat::DotDotGoose);
THROUGH(points, MarkerFormat::Points);

} // namespace
