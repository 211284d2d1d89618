// The blob finder behind `tallyra-batch suggest`: its time on a 48 MP
// picture, the heap it holds beyond the photo and the most memory resident
// beyond it, and its F1 on the synthetic sets at the right diameter and
// 25 % off; and proposing from 40 of a counter's markers on the 48 MP
// picture, learning included. Run as
//   suggest_bench --write-sets DIR
// it writes the sets and the 48 MP picture as PNG files with their true
// centres as marker text files, for bench/suggest_anchors.py and
// bench/references.py.
#include "microscope_files/picture_file_reader.h"
#include "markers/marker_text_file.h"
#include "detection/blob_finder.h"
#include "detection/blob_learning.h"
#include "resident_memory.h"
#include "support/detection_score.h"
#include "support/synthetic_micrograph.h"
#include "support/test_support.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include <malloc.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Every heap block is counted, so that a benchmark can tell the most held
// at once while it ran.
std::atomic<long long> heldBytes{0};
std::atomic<long long> mostHeldBytes{0};

void Count(long long change)
{
    const long long now = heldBytes += change;
    long long most = mostHeldBytes.load();
    while (now > most && !mostHeldBytes.compare_exchange_weak(most, now)) {
    }
}

constexpr int kBigWidth = 8000;
constexpr int kBigHeight = 6000;
constexpr int kSetWidth = 1024;
constexpr int kSetHeight = 1024;
constexpr double kSetDiameter = 16;

MicrographRecipe BigRecipe(double diameter)
{
    MicrographRecipe recipe = ScoredRecipes(kBigWidth, kBigHeight, diameter)[0];
    recipe.name = "big-8bit";
    return recipe;
}

const Raster &BigPhoto(double diameter)
{
    static double made = 0;
    static Raster photo;
    if (made != diameter) {
        photo = Raster();
        photo = MakeMicrograph(BigRecipe(diameter)).ToRaster();
        made = diameter;
    }
    return photo;
}

// 48 MP at diameters below, at and above the point where the picture is
// first averaged over blocks.
void BM_FindBlobs48MP(benchmark::State &state)
{
    const double diameter = double(state.range(0));
    const Raster &photo = BigPhoto(diameter);
    std::size_t found = 0;
    long long most = 0;
    long mostResidentKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Freed memory given back first, so that the peak after the search
        // is that search's own.
        ::malloc_trim(0);
        ResetPeak();
        const long residentKib = StatusKib("VmRSS:");
        const long long before = heldBytes.load();
        mostHeldBytes = before;
        state.ResumeTiming();
        found = FindBlobs(photo, {.diameter = diameter}).size();
        state.PauseTiming();
        most = std::max(most, mostHeldBytes.load() - before);
        mostResidentKib = std::max(mostResidentKib, StatusKib("VmHWM:") - residentKib);
        state.ResumeTiming();
    }
    const double photoBytes = double(photo.stride()) * photo.height();
    state.counters["found"] = double(found);
    state.counters["heap_MB"] = double(most) / 1e6;
    state.counters["heap_per_photo"] = double(most) / photoBytes;
    state.counters["extra_resident_MB"] = double(mostResidentKib) * 1024 / 1e6;
    state.counters["photo_MB"] = photoBytes / 1e6;
}
BENCHMARK(BM_FindBlobs48MP)->Arg(8)->Arg(16)->Arg(32)->Apply(Runs<3>);

// The counter's 40 markers: the true nuclei nearest the picture's middle.
std::vector<MarkedPlace> MiddleClicks(const Micrograph &picture, std::size_t count)
{
    std::vector<MarkerLine> centres = picture.centres;
    const auto away = [&](const MarkerLine &m) {
        return std::hypot(m.x - picture.width / 2.0, m.y - picture.height / 2.0);
    };
    std::sort(centres.begin(), centres.end(), [&](const auto &a, const auto &b) { return away(a) < away(b); });
    std::vector<MarkedPlace> clicks;
    for (std::size_t i = 0; i < count; ++i)
        clicks.push_back({centres[i].x, centres[i].y});
    return clicks;
}

void BM_ProposeLike48MP(benchmark::State &state)
{
    const double diameter = double(state.range(0));
    const Micrograph picture = MakeMicrograph(BigRecipe(diameter));
    const Raster photo = picture.ToRaster();
    const std::vector<MarkedPlace> clicks = MiddleClicks(picture, 40);
    LearntProposals learnt;
    long long most = 0;
    for (auto _ : state) {
        const long long before = heldBytes.load();
        mostHeldBytes = before;
        learnt = ProposeLike(photo, clicks, clicks, false);
        most = std::max(most, mostHeldBytes.load() - before);
    }
    state.counters["proposed"] = double(learnt.proposals.size());
    state.counters["diameter"] = learnt.search.diameter;
    state.counters["heap_per_photo"] = double(most) / (double(photo.stride()) * photo.height());
}
BENCHMARK(BM_ProposeLike48MP)->Arg(16)->Apply(Runs<3>);

void BM_SyntheticSetF1(benchmark::State &state)
{
    const MicrographRecipe recipe = ScoredRecipes(kSetWidth, kSetHeight, kSetDiameter)[std::size_t(state.range(0))];
    const Micrograph picture = MakeMicrograph(recipe);
    // The 16-bit sets through the reader's stretch, as suggest reads them.
    const ScratchFolder folder;
    WritePng(picture, folder / "set.png");
    const Raster photo = ConvertTo24Bit(ReadPictureFile(folder / "set.png", DepthScaling::Stretch));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBlobs(photo, {.diameter = recipe.diameter}));
    const auto f1 = [&](double factor) {
        return Score(AsMarkers(FindBlobs(photo, {.diameter = factor * recipe.diameter})), picture.centres,
                     recipe.diameter)
            .F1();
    };
    state.SetLabel(recipe.name);
    state.counters["F1"] = f1(1);
    state.counters["F1_0.75D"] = f1(0.75);
    state.counters["F1_1.25D"] = f1(1.25);
    state.counters["truth"] = double(picture.centres.size());
}
BENCHMARK(BM_SyntheticSetF1)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void WriteSet(const Micrograph &picture, const std::string &folder, const std::string &name)
{
    WritePng(picture, folder + "/" + name + ".png");
    const std::string text = MarkerFileText(name + ".png", picture.centres);
    std::ofstream(folder + "/" + name + ".truth.txt", std::ios::binary) << text;
}

void WriteSets(const std::string &folder)
{
    for (const MicrographRecipe &recipe : ScoredRecipes(kSetWidth, kSetHeight, kSetDiameter))
        WriteSet(MakeMicrograph(recipe), folder, recipe.name);
    WriteSet(MakeMicrograph(BigRecipe(kSetDiameter)), folder, "big-8bit");
}

} // namespace

void *operator new(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Count((long long)malloc_usable_size(p));
    return p;
}

void operator delete(void *p) noexcept
{
    if (!p)
        return;
    Count(-(long long)malloc_usable_size(p));
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-sets") == 0) {
        WriteSets(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
