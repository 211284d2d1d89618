// What a move to the next plane of a stack costs: the plane read and shown,
// its zoom levels made, each of many moves through a 50-plane 16-bit stack
// timed, beside reading that plane saved alone as a one-page TIFF and
// making its levels, in the same run; the same for a stack of three
// channels beside the plane as one page of three samples. The same again
// through the counting session, as the window's keys ask for them: the
// plane stepped to beside the plane opened alone as Ctrl+O opens it. And
// the memory resident after moving through every plane, above what it was
// before the stack was opened (for the session, above the empty session),
// beside 1.5 x the plane's pixels plus its levels, and the most held on the
// way. Run the memory alone: what an earlier benchmark left to the
// allocator would be counted out.
//
// The planes are 2048 x 2048 unless TALLYRA_STACK_PLANE gives another size
// as WxH; the files are made once in $TALLYRA_BENCH_DIR (/tmp/tallyra-bench
// unless set).

#include "base/raster.h"
#include "microscope_files/tiff_reader.h"
#include "stacks/picture_stack.h"
#include "layers/photo_pyramid.h"
#include "session/counting_session.h"
#include "session/session_prompts.h"
#include "fixture_files.h"
#include "resident_memory.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <tiffio.h>

namespace {

namespace fs = std::filesystem;
using namespace tallyra;

constexpr int kPlanes = 50;
constexpr int kChannelPlanes = 20;
constexpr int kChannels = 3;
// The plane saved alone, in the middle of the moves.
constexpr int kReferencePlane = kPlanes / 2;
constexpr int kTimedMoves = 41;
constexpr int kWarmUpMoves = 3;

PictureSize Size() { return SizeFrom("TALLYRA_STACK_PLANE", {2048, 2048}); }

// Smooth waves with pixel noise, as a 12-bit camera writes them in 16 bits,
// shifted from plane to plane and channel to channel.
std::uint16_t Wave(int x, int y, int plane, int channel, std::uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    const double phase = 0.3 * plane + 1.1 * channel;
    return std::uint16_t(1800 * (1 + std::sin(x * 0.0031 + y * 0.0017 + phase)) + (seed >> 26));
}

// `pages` pages of `samples` samples each; page p holds plane p / channels,
// channel p % channels, as ImageJ orders them.
void WriteTiff(const fs::path &path, PictureSize size, int firstPlane, int planes, int channels, int samples,
               const std::string &description)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w8");
    if (!tiff)
        throw std::runtime_error("cannot write " + path.string());
    std::vector<std::uint16_t> row(std::size_t(size.width) * std::size_t(samples));
    for (int page = 0; page < planes * channels; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size.height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
        if (page == 0 && !description.empty())
            TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
        std::uint32_t seed = 2024 + std::uint32_t(page);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                for (int s = 0; s < samples; ++s)
                    row[std::size_t(x) * std::size_t(samples) + std::size_t(s)] =
                        Wave(x, y, firstPlane + page / channels, samples > 1 ? s : page % channels, seed);
            TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

struct Fixtures {
    fs::path stack;
    fs::path plane;
    fs::path channelStack;
    fs::path channelPlane;
};

const Fixtures &Files()
{
    static const Fixtures fixtures = [] {
        const PictureSize size = Size();
        const fs::path folder =
            FixtureFolder() / ("stack-" + std::to_string(size.width) + "x" + std::to_string(size.height));
        fs::create_directories(folder);
        const Fixtures f{folder / "stack50.tif", folder / "plane.tif", folder / "channels.tif",
                         folder / "channels_plane.tif"};
        if (!fs::exists(f.stack))
            WriteTiff(f.stack, size, 0, kPlanes, 1, 1, "");
        if (!fs::exists(f.plane))
            WriteTiff(f.plane, size, kReferencePlane, 1, 1, 1, "");
        const std::string imagej = "ImageJ=1.54f\nimages=" + std::to_string(kChannelPlanes * kChannels)
                                   + "\nchannels=" + std::to_string(kChannels)
                                   + "\nslices=" + std::to_string(kChannelPlanes) + "\nhyperstack=true\n";
        if (!fs::exists(f.channelStack))
            WriteTiff(f.channelStack, size, 0, kChannelPlanes, kChannels, 1, imagej);
        if (!fs::exists(f.channelPlane))
            WriteTiff(f.channelPlane, size, kChannelPlanes / 2, 1, 1, kChannels, "");
        return f;
    }();
    return fixtures;
}

// What the view holds of a plane shown: the plane and its levels.
struct Shown {
    Raster photo;
    PhotoPyramid pyramid;

    void Take(Raster &&picture)
    {
        pyramid.Clear();
        photo = std::move(picture);
        benchmark::DoNotOptimize(pyramid.Level(photo, PhotoPyramid::kDeepestLevel).Row(0));
    }
};

// Each iteration moves to the next plane, round the stack, the file held
// open as the program holds it, and then opens the plane saved alone, as
// the program opens a picture of one page: the two are timed turn by turn,
// so that a machine busy with other work slows both alike.
void NextPlaneBesideOnePage(benchmark::State &state, const fs::path &stackPath, const fs::path &planePath)
{
    PictureStack stack(stackPath);
    const DisplayRanges automatic(stack.shape().c);
    Shown shown;
    int z = 0;
    // The first moves of a process wait for the system to find it memory:
    // what every program meets once, which would stand for no move.
    for (; z < kWarmUpMoves; ++z)
        shown.Take(stack.Show({z, 0}, ChannelView::Composite(), automatic).pixels);
    shown.Take(ReadTiffFile(planePath.string(), DepthScaling::Stretch).pixels);
    EventTimes moves;
    EventTimes reads;
    for (auto _ : state) {
        z = z % stack.shape().z;
        moves.Time([&] { shown.Take(stack.Show({z, 0}, ChannelView::Composite(), automatic).pixels); });
        ++z;
        reads.Time([&] { shown.Take(ReadTiffFile(planePath.string(), DepthScaling::Stretch).pixels); });
    }
    moves.Report(state, "move_");
    reads.Report(state, "one_page_");
}

void NextPlaneOf50(benchmark::State &state) { NextPlaneBesideOnePage(state, Files().stack, Files().plane); }
void NextPlaneOf3Channels(benchmark::State &state)
{
    NextPlaneBesideOnePage(state, Files().channelStack, Files().channelPlane);
}

// What the window answers the session: the picture named, and the markers
// let go.
class NamedPicture : public SessionPrompts {
public:
    explicit NamedPicture(const fs::path &path) : path_(path.string()) {}
    std::optional<std::string> ChooseFile(FileQuestion, const std::string &) override { return path_; }
    UnexportedAnswer AskExport(const std::string &) override { return UnexportedAnswer::Discard; }
    void Tell(const std::string &) override {}
    RestoreAnswer AskRestore(const std::string &) override { return RestoreAnswer::Discard; }
    std::optional<std::size_t> ChooseUnfinishedCount(const std::vector<std::string> &) override { return std::nullopt; }

private:
    std::string path_;
};

// The levels the view asks for below 1/2, all of them at its smallest zoom.
void MakeLevels(const CountingSession &session)
{
    benchmark::DoNotOptimize(session.layers().PhotoLevel(PhotoPyramid::kDeepestLevel).Row(0));
}

// The session steps one way until the last plane, then back.
class PlaneSteps {
public:
    explicit PlaneSteps(CountingSession &session) : session_(session) {}
    void Next()
    {
        const int last = session_.Stack()->shape().z - 1;
        if (session_.Plane().z == (step_ > 0 ? last : 0))
            step_ = -step_;
        session_.StepPlane(PlaneAxis::Z, step_);
        MakeLevels(session_);
    }

private:
    CountingSession &session_;
    int step_ = 1;
};

// As NextPlaneBesideOnePage through two sessions without journals: one
// with the stack, whose key each move stands for, and one opening the plane
// saved alone, each with its zoom levels made.
void SessionNextPlaneBesideOpening(benchmark::State &state, const fs::path &stackPath, const fs::path &planePath)
{
    NamedPicture stackPrompts(stackPath);
    CountingSession moving(stackPrompts, std::nullopt);
    moving.OpenImage();
    NamedPicture planePrompts(planePath);
    CountingSession opening(planePrompts, std::nullopt);
    PlaneSteps steps(moving);
    for (int move = 0; move < kWarmUpMoves; ++move)
        steps.Next();
    opening.OpenImage();
    EventTimes moves;
    EventTimes opens;
    for (auto _ : state) {
        moves.Time([&] { steps.Next(); });
        opens.Time([&] {
            opening.OpenImage();
            MakeLevels(opening);
        });
    }
    moves.Report(state, "move_");
    opens.Report(state, "one_page_");
}

void SessionNextPlaneOf50(benchmark::State &state)
{
    SessionNextPlaneBesideOpening(state, Files().stack, Files().plane);
}
void SessionNextPlaneOf3Channels(benchmark::State &state)
{
    SessionNextPlaneBesideOpening(state, Files().channelStack, Files().channelPlane);
}

// Through every plane of the 50 and every plane of the channels' stack;
// what stays resident above the start should be one plane shown and its
// levels, with what reading them needs beside them.
void MemoryThroughEveryPlane(benchmark::State &state, const fs::path &path)
{
    for (auto _ : state) {
        ResetPeak();
        const double before = ResidentMegabytes();
        double plane = 0;
        double levels = 0;
        double above = 0;
        {
            PictureStack stack(path);
            const DisplayRanges automatic(stack.shape().c);
            Shown shown;
            for (int z = 0; z < stack.shape().z; ++z) {
                // The levels go first; the plane shown is decoded over.
                shown.pyramid.Clear();
                shown.Take(stack
                               .Show({z, 0}, ChannelView::Composite(), automatic, DepthScaling::Stretch,
                                     std::move(shown.photo))
                               .pixels);
            }
            above = ResidentMegabytes() - before;
            plane = double(shown.photo.stride()) * shown.photo.height() / 1e6;
            levels = double(shown.pyramid.Bytes()) / 1e6;
        }
        state.counters["MB above start"] = above;
        state.counters["peak MB above start"] = PeakMegabytes() - before;
        state.counters["MB limit"] = 1.5 * plane + levels;
        state.counters["plane MB"] = plane;
        state.counters["levels MB"] = levels;
    }
}

// Through every plane by the session's key, each with its levels made,
// above the empty session.
void SessionMemoryThroughEveryPlane(benchmark::State &state, const fs::path &path)
{
    for (auto _ : state) {
        ResetPeak();
        NamedPicture prompts(path);
        CountingSession session(prompts, std::nullopt);
        const double before = ResidentMegabytes();
        session.OpenImage();
        MakeLevels(session);
        for (int z = 1; z < session.Stack()->shape().z; ++z) {
            session.StepPlane(PlaneAxis::Z, 1);
            MakeLevels(session);
        }
        const Raster &photo = session.layers().Photo();
        const double plane = double(photo.stride()) * photo.height() / 1e6;
        const double levels = double(session.layers().PyramidBytes()) / 1e6;
        state.counters["MB above start"] = ResidentMegabytes() - before;
        state.counters["peak MB above start"] = PeakMegabytes() - before;
        state.counters["MB limit"] = 1.5 * plane + levels;
        state.counters["plane MB"] = plane;
        state.counters["levels MB"] = levels;
    }
}

void MemoryThroughThe50(benchmark::State &state) { MemoryThroughEveryPlane(state, Files().stack); }
void MemoryThroughTheChannels(benchmark::State &state) { MemoryThroughEveryPlane(state, Files().channelStack); }
void SessionMemoryThroughThe50(benchmark::State &state) { SessionMemoryThroughEveryPlane(state, Files().stack); }
void SessionMemoryThroughTheChannels(benchmark::State &state)
{
    SessionMemoryThroughEveryPlane(state, Files().channelStack);
}

void TimedMoves(benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->Iterations(kTimedMoves); }

BENCHMARK(NextPlaneOf50)->Apply(TimedMoves);
BENCHMARK(NextPlaneOf3Channels)->Apply(TimedMoves);
BENCHMARK(MemoryThroughThe50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MemoryThroughTheChannels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SessionNextPlaneOf50)->Apply(TimedMoves);
BENCHMARK(SessionNextPlaneOf3Channels)->Apply(TimedMoves);
BENCHMARK(SessionMemoryThroughThe50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SessionMemoryThroughTheChannels)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The fixtures are made before anything is timed or measured.
    Files();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
