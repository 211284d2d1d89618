// Saving a 48-megapixel picture, next to what the system's own tools take
// for the same work: cjpeg on the same pixels, and dd writing the bytes of
// the same BMP and flushing them to the disk, as the save does before it
// renames. peak_MiB is the most memory a save took on top of the picture
// already in memory; bench.sh measures the tools' own.
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "resident_memory.h"
#include "timing.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <malloc.h>
#include <spawn.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

// Soft colour gradients with grain, like a stained micrograph; noise alone
// would make the JPEG unrealistically large, flat colour unrealistically small.
const tallyra::Raster &Picture()
{
    static const tallyra::Raster picture = [] {
        tallyra::Raster p(kWidth, kHeight);
        std::uint32_t state = 88172645u;
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t *row = p.Row(y);
            for (int x = 0; x < kWidth; ++x) {
                state = state * 1664525u + 1013904223u;
                const int grain = int(state >> 28) - 8;
                row[x * 3] = std::uint8_t(std::clamp(60 + 150 * x / kWidth + grain, 0, 255));
                row[x * 3 + 1] = std::uint8_t(std::clamp(210 - 170 * y / kHeight + grain, 0, 255));
                row[x * 3 + 2] = std::uint8_t(std::clamp(120 + ((x ^ y) & 63) + grain, 0, 255));
            }
        }
        return p;
    }();
    return picture;
}

// The benchmarks write next to each other, in one folder removed at exit.
const fs::path &Folder()
{
    static const struct Scratch {
        fs::path path = fs::temp_directory_path() / ("tallyra-writers-bench-" + std::to_string(::getpid()));
        Scratch() { fs::create_directories(path); }
        ~Scratch()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } scratch;
    return scratch.path;
}

std::string In(const std::string &name) { return (Folder() / name).string(); }

const std::string &PpmOfPicture()
{
    static const std::string path = [] {
        const std::string p = In("picture.ppm");
        std::ofstream out(p, std::ios::binary);
        out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
        for (int y = 0; y < kHeight; ++y)
            out.write(reinterpret_cast<const char *>(Picture().Row(y)), std::streamsize(kWidth) * 3);
        return p;
    }();
    return path;
}

template <typename Save>
void MeasureSave(benchmark::State &state, Save save, const std::string &path)
{
    Picture();
    long extraKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Freed memory given back first, so that the peak after the save is
        // that save's own.
        ::malloc_trim(0);
        ResetPeak();
        const long before = StatusKib("VmRSS:");
        state.ResumeTiming();
        save();
        state.PauseTiming();
        extraKib = std::max(extraKib, StatusKib("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(extraKib) / 1024;
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// Runs a tool without a shell. Its memory is not measured: a child's peak
// resident size would count this process's picture, which it starts from.
void Run(benchmark::State &state, std::vector<std::string> arguments, const std::string &output)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0
            || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("failed: " + arguments[0]).c_str());
            return;
        }
    }
    // Every run carries the same counters, whatever order the runs come in.
    state.counters["peak_MiB"] = std::numeric_limits<double>::quiet_NaN();
    state.counters["file_MB"] = double(fs::file_size(output)) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_WriteJpegFile(benchmark::State &state)
{
    const std::string path = In("ours.jpg");
    MeasureSave(
        state, [&] { tallyra::WriteJpegFile(tallyra::RasterRows(Picture()), path); }, path);
}

void BM_CjpegSamePixels(benchmark::State &state)
{
    const std::string output = In("cjpeg.jpg");
    Run(state, {"cjpeg", "-quality", "90", "-dct", "float", "-baseline", "-outfile", output, PpmOfPicture()}, output);
}

void BM_WriteBmpFile(benchmark::State &state)
{
    const std::string path = In("ours.bmp");
    MeasureSave(
        state, [&] { tallyra::WriteBmpFile(tallyra::RasterRows(Picture()), path); }, path);
}

// The bytes of the picture's BMP, written by the save once before the
// timing, copied from the page cache over the file of the last run and
// flushed to the disk.
void BM_DdSameBytesFsync(benchmark::State &state)
{
    static const std::string source = [] {
        const std::string path = In("source.bmp");
        tallyra::WriteBmpFile(tallyra::RasterRows(Picture()), path);
        return path;
    }();
    const std::string output = In("dd.bmp");
    Run(state, {"dd", "if=" + source, "of=" + output, "bs=1M", "conv=fsync", "status=none"}, output);
}

BENCHMARK(BM_WriteJpegFile)->Apply(Runs<5>)->UseRealTime();
BENCHMARK(BM_CjpegSamePixels)->Apply(Runs<5>)->UseRealTime();
BENCHMARK(BM_WriteBmpFile)->Apply(Runs<5>)->UseRealTime();
BENCHMARK(BM_DdSameBytesFsync)->Apply(Runs<5>)->UseRealTime();

} // namespace
