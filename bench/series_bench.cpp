// How soon a folder of 5,000 pictures is a series: listed, filtered by
// extension and put in natural order, from the folder itself and from the
// program's arguments, each run once as a start does. The folder listed
// alone is the reference of the same run. The files are empty: a series
// never reads them.

#include "series/picture_series.h"
#include "fixture_files.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tallyra;

constexpr int kPictures = 5000;
// Every tenth file of the folder is a count or a note, as in a lab's folder.
constexpr int kOthersEvery = 10;

// img1 ... img5000 with the extensions mixed, and the others beside them.
const fs::path &Folder()
{
    static const fs::path folder = [] {
        const fs::path path = FixtureFolder() / "series-5000";
        constexpr std::array<const char *, 6> extensions{".jpg", ".TIF", ".png", ".tiff", ".JPEG", ".bmp"};
        fs::create_directories(path);
        for (int i = 1; i <= kPictures; ++i) {
            const std::string name = "img" + std::to_string(i);
            std::ofstream(path / (name + extensions[std::size_t(i) % extensions.size()]));
            if (i % kOthersEvery == 0)
                std::ofstream(path / (name + (i % (2 * kOthersEvery) == 0 ? ".txt" : ".csv")));
        }
        return path;
    }();
    return folder;
}

void SeriesOfFolder(benchmark::State &state)
{
    const fs::path &folder = Folder();
    for (auto _ : state) {
        const PictureSeries series = PictureSeries::OfFolder(folder);
        if (series.size() != kPictures)
            state.SkipWithError("the series misses pictures");
        benchmark::DoNotOptimize(series.at(0));
    }
}

// What `tallyra FOLDER` does before it opens the first picture.
void SeriesFromFolderArgument(benchmark::State &state)
{
    const std::vector<std::string> arguments{Folder().string()};
    for (auto _ : state) {
        const SeriesStart start = SeriesFromArguments(arguments);
        benchmark::DoNotOptimize(start.series.at(start.first));
    }
}

// The reference: the folder's names read, nothing more.
void ListFolderReference(benchmark::State &state)
{
    const fs::path &folder = Folder();
    for (auto _ : state) {
        std::size_t files = 0;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            benchmark::DoNotOptimize(entry.path());
            ++files;
        }
        benchmark::DoNotOptimize(files);
    }
}

BENCHMARK(SeriesOfFolder)->Apply(Runs<21>);
BENCHMARK(SeriesFromFolderArgument)->Apply(Runs<21>);
BENCHMARK(ListFolderReference)->Apply(Runs<21>);

} // namespace
