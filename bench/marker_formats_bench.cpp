#include "base/error.h"
#include "markers/marker_text_file.h"
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_file_writing.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <expat.h>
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
double Slowest(const std::vector<double> &times) { return *std::max_element(times.begin(), times.end()); }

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

// Files under 1 MB that once took seconds to read, each the worst of its
// reader's kind: the time of a read must grow as the file does, not as its
// square. Beside each, the same bytes through the parser alone, building
// what the reader builds from them.
constexpr std::size_t kManyNames = 90000;

// A valid Cell Counter file with 90,000 attributes on one element.
const std::string &ManyAttributes()
{
    static const std::string xml = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CellCounter_Marker_File";
        for (std::size_t i = 0; i < kManyNames; ++i)
            text += " n" + std::to_string(10000 + i) + "=\"1\"";
        return text + ">\n <Marker_Data>\n </Marker_Data>\n</CellCounter_Marker_File>\n";
    }();
    return xml;
}

// A FeatureCollection with 90,000 members besides its features.
const std::string &ManyMembers()
{
    static const std::string json = [] {
        std::string text = R"({"type": "FeatureCollection", "features": [])";
        for (std::size_t i = 0; i < kManyNames; ++i)
            text += ",\"k" + std::to_string(i) + "\":0";
        return text + "}";
    }();
    return json;
}

// A DotDotGoose project of 60,000 pictures, none counted yet.
const std::string &ManyPictures()
{
    static const std::string json = [] {
        std::string text = R"({"classes": ["a"], "points": {)";
        for (std::size_t i = 0; i < 60000; ++i)
            text += (i > 0 ? ",\"p" : "\"p") + std::to_string(i) + ".jpg\":{}";
        return text + "}}";
    }();
    return json;
}

// A napari header of 90,000 axes.
const std::string &ManyAxes()
{
    static const std::string csv = [] {
        std::string text = "axis-0";
        for (std::size_t i = 1; i < kManyNames; ++i)
            text += ",axis-" + std::to_string(i);
        return text + "\n";
    }();
    return csv;
}

// A number beyond a double's range after a string of its digits.
const std::string &LongOverflow()
{
    static const std::string json = [] {
        const std::string digits(450000, '1');
        return "[\"" + digits + "\", " + digits + "e999]";
    }();
    return json;
}

using WorstFile = const std::string &(*)();

void ReadWorstFile(benchmark::State &state, WorstFile file)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(ReadMarkerContent(file(), {}));
        } catch (const Error &e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * file().size()));
}

// The reference of the XML: expat through the same bytes.
void ParseXmlAlone(benchmark::State &state, WorstFile file)
{
    for (auto _ : state) {
        const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                  &XML_ParserFree);
        benchmark::DoNotOptimize(XML_Parse(parser.get(), file().data(), int(file().size()), XML_TRUE));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * file().size()));
}

// The reference of the JSON: nlohmann's own document of the same bytes,
// its objects sorted by name.
void ParseJsonAlone(benchmark::State &state, WorstFile file)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(nlohmann::json::parse(file()));
        } catch (const nlohmann::json::exception &e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * file().size()));
}

// The reference of the CSV: its lines split into fields.
void SplitCsvAlone(benchmark::State &state, WorstFile file)
{
    for (auto _ : state) {
        std::vector<std::string> fields;
        std::string_view text = file();
        while (!text.empty()) {
            const std::size_t end = std::min(text.find_first_of(",\n"), text.size());
            fields.emplace_back(text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * file().size()));
}

#define WORST(function, name, file)                                                                                    \
    BENCHMARK_CAPTURE(function, name, file)                                                                            \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ComputeStatistics("min", Fastest)                                                                            \
        ->ComputeStatistics("max", Slowest)                                                                            \
        ->ReportAggregatesOnly(true)
WORST(ReadWorstFile, cellcounter_attributes, ManyAttributes);
WORST(ParseXmlAlone, cellcounter_attributes, ManyAttributes);
WORST(ReadWorstFile, geojson_members, ManyMembers);
WORST(ParseJsonAlone, geojson_members, ManyMembers);
WORST(ReadWorstFile, dotdotgoose_pictures, ManyPictures);
WORST(ParseJsonAlone, dotdotgoose_pictures, ManyPictures);
WORST(ReadWorstFile, geojson_overflow, LongOverflow);
WORST(ParseJsonAlone, geojson_overflow, LongOverflow);
WORST(ReadWorstFile, napari_axes, ManyAxes);
WORST(SplitCsvAlone, napari_axes, ManyAxes);

} // namespace
