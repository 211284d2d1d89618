// What a move through a series costs in the program, offscreen: Ctrl+Page
// Down (or Up) to the first painted frame of the next picture, each of many
// moves in one window timed as the counter meets them, beside the core's
// reading of the same file as often in the same run; and the resident
// memory after 100 moves beside that after the first, each move fitting the
// picture to the view so that the photo's pyramid is made every time.
//
// The pictures are a JPEG and a 16-bit grey TIFF of 12-bit samples, 8000 x
// 6000 unless TALLYRA_SERIES_PICTURE gives another size as WxH; they are
// made once in $TALLYRA_BENCH_DIR (/tmp/tallyra-bench unless set).

#include "base/raster.h"
#include "microscope_files/picture_file_reader.h"
#include "render/row_source.h"
#include "export/jpeg_writer.h"
#include "ui/picture_view.h"
#include "ui/unit1.h"
#include "fixture_files.h"
#include "no_dialogs.h"
#include "offscreen_application.h"
#include "resident_memory.h"
#include "timing.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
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

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kMemoryMoves = 100;
// Moves and reads timed: enough that the median and the slowest tell what a
// counter going through a folder meets.
constexpr int kTimedMoves = 21;

PictureSize Size() { return SizeFrom("TALLYRA_SERIES_PICTURE", {8000, 6000}); }

// Smooth waves with pixel noise, as a camera picture has, so that the
// files have realistic sizes and decoding costs.
int Wave(int x, int y, int channel, std::uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return int(100 * (1 + std::sin(x * 0.0021 * (channel + 1) + y * 0.0013))) + int(seed >> 29);
}

void WriteJpeg(const fs::path &path, PictureSize size)
{
    Raster photo(size.width, size.height);
    std::uint32_t seed = 2024;
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t *row = photo.Row(y);
        for (int x = 0; x < size.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = std::uint8_t(Wave(x, y, c, seed));
    }
    WriteJpegFile(RasterRows(photo), path.string());
}

// 12-bit samples in 16 bits, as a microscope camera writes them.
void WriteTiff(const fs::path &path, PictureSize size)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot write " + path.string());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<std::uint16_t> row(std::size_t(size.width));
    std::uint32_t seed = 2024;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            row[std::size_t(x)] = std::uint16_t(Wave(x, y, 0, seed) * 16);
        TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(tiff);
}

// A folder of its own for each series; its pictures are links to one file.
struct Fixtures {
    fs::path jpeg;
    fs::path tiff;
    fs::path jpegSeries;
    fs::path tiffSeries;
    fs::path mixedSeries;
};

void Link(const fs::path &file, const fs::path &folder, const std::string &name)
{
    fs::create_directories(folder);
    if (!fs::exists(folder / name))
        fs::create_hard_link(file, folder / name);
}

const Fixtures &Pictures()
{
    static const Fixtures fixtures = [] {
        const PictureSize size = Size();
        const fs::path folder =
            FixtureFolder() / ("series-" + std::to_string(size.width) + "x" + std::to_string(size.height));
        fs::create_directories(folder);
        Fixtures f{folder / "photo.jpg", folder / "camera.tif", folder / "jpeg", folder / "tiff", folder / "mixed"};
        if (!fs::exists(f.jpeg))
            WriteJpeg(f.jpeg, size);
        if (!fs::exists(f.tiff))
            WriteTiff(f.tiff, size);
        for (const char *name : {"cells1.jpg", "cells2.jpg"})
            Link(f.jpeg, f.jpegSeries, name);
        for (const char *name : {"cells1.tif", "cells2.tif"})
            Link(f.tiff, f.tiffSeries, name);
        for (const char *name : {"cells1.jpg", "cells3.jpg"})
            Link(f.jpeg, f.mixedSeries, name);
        for (const char *name : {"cells2.tif", "cells4.tif"})
            Link(f.tiff, f.mixedSeries, name);
        return f;
    }();
    return fixtures;
}

// Counts the frames the view paints.
class PaintCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        frames += event->type() == QEvent::Paint;
        return false;
    }
};

// The program's window at a full-HD view, started with the series.
class Program {
public:
    explicit Program(const fs::path &folder) : form_(QStringLiteral("Tallyra"), dialogs_)
    {
        form_.resize(kViewWidth, kViewHeight);
        form_.show();
        // Only a window shown on the screen paints.
        const QDeadlineTimer deadline(5000);
        while (!form_.windowHandle()->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form_.view()->viewport()->installEventFilter(&paints_);
        form_.OpenSeries({folder.string()});
        Paint();
    }

    // Ctrl+Page Down, or Up when `forward` is false.
    void Move(bool forward)
    {
        if (forward)
            form_.NextPictureExecute();
        else
            form_.PreviousPictureExecute();
    }
    void Fit() { form_.ZoomToFitExecute(); }
    void Paint() { form_.view()->viewport()->repaint(); }

    const std::string &picture() const { return form_.ImageFileName(); }
    int frames() const { return paints_.frames; }
    const QString &error() const { return dialogs_.error; }

private:
    NoDialogs dialogs_;
    TForm1 form_;
    PaintCounter paints_;
};

// One move per iteration, forth and back between the two pictures of the
// series, to the first frame painted.
void NextPicture(benchmark::State &state, const fs::path &folder)
{
    Program program(folder);
    EventTimes moves;
    bool forward = true;
    for (auto _ : state) {
        const std::string before = program.picture();
        const int frames = program.frames();
        moves.Time([&] {
            program.Move(forward);
            program.Paint();
        });
        if (program.picture() == before || program.frames() == frames) {
            state.SkipWithError(program.picture() == before ? "the move opened nothing" : "the move painted nothing");
            break;
        }
        forward = !forward;
    }
    moves.Report(state);
    if (!program.error().isEmpty())
        state.SkipWithError(program.error().toStdString().c_str());
}

// The reference: the core reads the same file as the program does.
void CoreRead(benchmark::State &state, const fs::path &file)
{
    EventTimes reads;
    for (auto _ : state)
        reads.Time([&] {
            Picture picture = ReadPictureFile(file.string(), DepthScaling::Stretch);
            benchmark::DoNotOptimize(picture.pixels.Row(0));
        });
    reads.Report(state);
}

void NextPictureJpeg(benchmark::State &state) { NextPicture(state, Pictures().jpegSeries); }

void NextPictureTiff16(benchmark::State &state) { NextPicture(state, Pictures().tiffSeries); }

void CoreReadJpeg(benchmark::State &state) { CoreRead(state, Pictures().jpeg); }

void CoreReadTiff16(benchmark::State &state) { CoreRead(state, Pictures().tiff); }

// 100 moves through four pictures, JPEG and TIFF by turns, forth to the last
// and back; each move also fits the picture and paints, which makes the
// pyramid. What stays resident after the last move should be what stayed
// after the first: one photo and its pyramid.
void HundredMovesMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Program program(Pictures().mixedSeries);
        bool forward = true;
        double afterFirst = 0;
        double halfway = 0;
        for (int move = 1; move <= kMemoryMoves; ++move) {
            const std::string before = program.picture();
            program.Move(forward);
            if (program.picture() == before) {
                forward = !forward;
                program.Move(forward);
            }
            program.Fit();
            program.Paint();
            if (move == 1)
                afterFirst = ResidentMegabytes();
            if (move == kMemoryMoves / 2)
                halfway = ResidentMegabytes();
        }
        const double afterLast = ResidentMegabytes();
        state.counters["MB after 1st"] = afterFirst;
        state.counters["MB after last"] = afterLast;
        state.counters["MB growth"] = afterLast - afterFirst;
        // The allocator settles in the first few moves; a leak would go on
        // growing in the second half.
        state.counters["MB growth 2nd half"] = afterLast - halfway;
        if (!program.error().isEmpty())
            state.SkipWithError(program.error().toStdString().c_str());
    }
    const PictureSize size = Size();
    state.counters["photo MB"] = double(Raster::StrideFor(size.width)) * size.height / 1e6;
}

void TimedMoves(benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->Iterations(kTimedMoves); }

BENCHMARK(NextPictureJpeg)->Apply(TimedMoves);
BENCHMARK(CoreReadJpeg)->Apply(TimedMoves);
BENCHMARK(NextPictureTiff16)->Apply(TimedMoves);
BENCHMARK(CoreReadTiff16)->Apply(TimedMoves);
BENCHMARK(HundredMovesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
