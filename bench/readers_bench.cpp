// Times the picture readers on a 48-megapixel photo-like picture, stored as
// JPEG and as 24-bit BMP. Two extra modes serve bench.sh:
//   readers_bench --make-fixtures DIR      writes DIR/photo.{ppm,jpg,bmp} once
//   readers_bench --peak-memory jpeg|bmp FILE
//                                          prints the peak memory of one read
//                                          above the process's own, per pixel
// Otherwise it runs the benchmarks on the fixtures in $TALLYRA_BENCH_DIR.

#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tallyra::Picture;

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

std::string FixtureFolder()
{
    const char *folder = std::getenv("TALLYRA_BENCH_DIR");
    return folder ? folder : "/tmp/tallyra-bench";
}

// Smooth colour waves with pixel noise: detail that a camera picture has, so
// that the JPEG has a realistic size and decoding cost.
std::vector<std::uint8_t> PhotoPixels()
{
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    std::uint32_t seed = 2024;
    std::uint8_t *p = rgb.data();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int waves[3] = {
                128 + int(90 * std::sin(x * 0.0021 + y * 0.0013)),
                128 + int(80 * std::sin(x * 0.0017 - y * 0.0029 + 1.0)),
                128 + int(70 * std::cos((x + y) * 0.0011)),
            };
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                *p++ = std::uint8_t(std::clamp(waves[c] + int(seed >> 29) - 4, 0, 255));
            }
        }
    }
    return rgb;
}

void Put32(std::ofstream &out, std::uint32_t v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(bytes, 4);
}

void WriteBmp(const std::string &path, const std::vector<std::uint8_t> &rgb)
{
    const std::uint32_t rowSize = (kWidth * 3 + 3) & ~3u;
    std::ofstream out(path, std::ios::binary);
    out.write("BM", 2);
    Put32(out, 54 + rowSize * kHeight);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, kWidth);
    Put32(out, kHeight);
    Put32(out, 1 | (24 << 16));
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    std::vector<char> row(rowSize, 0);
    for (int y = kHeight - 1; y >= 0; --y) {
        const std::uint8_t *source = rgb.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = char(source[3 * x + 2]);
            row[3 * x + 1] = char(source[3 * x + 1]);
            row[3 * x + 2] = char(source[3 * x]);
        }
        out.write(row.data(), rowSize);
    }
}

int MakeFixtures(const std::string &folder)
{
    fs::create_directories(folder);
    const std::string ppm = folder + "/photo.ppm";
    const std::string jpg = folder + "/photo.jpg";
    const std::string bmp = folder + "/photo.bmp";
    if (fs::exists(ppm) && fs::exists(jpg) && fs::exists(bmp))
        return 0;
    const std::vector<std::uint8_t> rgb = PhotoPixels();
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
        out.write(reinterpret_cast<const char *>(rgb.data()), std::streamsize(rgb.size()));
    }
    WriteBmp(bmp, rgb);
    const std::string command = "cjpeg -quality 90 -outfile '" + jpg + "' '" + ppm + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

Picture Read(const std::string &kind, const std::string &path)
{
    return kind == "bmp" ? tallyra::ReadBmpFile(path) : tallyra::ReadJpegFile(path);
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int PrintPeakMemory(const std::string &kind, const std::string &path)
{
    const long before = PeakKilobytes();
    const Picture picture = Read(kind, path);
    const long after = PeakKilobytes();
    const double pixels = double(picture.pixels.width()) * picture.pixels.height();
    std::printf("%.3f\n", double(after - before) * 1024.0 / pixels);
    return 0;
}

double Fastest(const std::vector<double> &times) { return *std::min_element(times.begin(), times.end()); }

void ReadFixture(benchmark::State &state, const char *kind, const char *name)
{
    const std::string path = FixtureFolder() + "/" + name;
    if (!fs::exists(path)) {
        state.SkipWithError("no fixture: run readers_bench --make-fixtures first");
        return;
    }
    for (auto _ : state) {
        Picture picture = Read(kind, path);
        benchmark::DoNotOptimize(picture.pixels.Row(0));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void ReadJpeg48Megapixels(benchmark::State &state) { ReadFixture(state, "jpeg", "photo.jpg"); }

void ReadBmp24Bit48Megapixels(benchmark::State &state) { ReadFixture(state, "bmp", "photo.bmp"); }

// The reference for the BMP reader: the same file's bytes read into fresh
// memory, which costs its page faults as the picture's raster does.
void ReadBmpBytesIntoNewBuffer(benchmark::State &state)
{
    const std::string path = FixtureFolder() + "/photo.bmp";
    if (!fs::exists(path)) {
        state.SkipWithError("no fixture: run readers_bench --make-fixtures first");
        return;
    }
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes(fs::file_size(path));
        in.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(ReadJpeg48Megapixels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReadBmp24Bit48Megapixels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReadBmpBytesIntoNewBuffer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--make-fixtures") == 0)
        return MakeFixtures(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0)
        return PrintPeakMemory(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
