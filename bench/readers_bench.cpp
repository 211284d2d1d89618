// Times the picture readers on a 48-megapixel photo-like picture, stored as
// JPEG and as 24-bit BMP, beside a plain decoding loop of the same BMP into
// memory got as the reader gets its raster's. Two extra modes serve bench.sh:
//   readers_bench --make-fixtures DIR      writes DIR/photo.{ppm,jpg,bmp} once
//   readers_bench --peak-memory jpeg|bmp|plain-jpeg FILE
//                                          prints the peak memory of one read
//                                          above the process's own, per pixel;
//                                          plain-jpeg decodes with libjpeg
//                                          straight into one buffer, the least
//                                          a whole decoded picture takes
// Otherwise it runs the benchmarks on the fixtures in $TALLYRA_BENCH_DIR.

#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"
#include "fixture_files.h"
#include "timing.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tallyra::Picture;

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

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

// The least that decoding a whole JPEG picture into memory takes: libjpeg
// reading the file as it goes, writing every row into one buffer, with the
// reader's own decoding options. Gives the pixels decoded.
double DecodeJpegIntoOneBuffer(const std::string &path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.get());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&cinfo);
    const std::size_t rowBytes = std::size_t(cinfo.output_width) * 3;
    std::vector<std::uint8_t> pixels(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const double decoded = double(cinfo.output_width) * cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
    return decoded;
}

Picture Read(const std::string &kind, const std::string &path)
{
    return kind == "bmp" ? tallyra::ReadBmpFile(path) : tallyra::ReadJpegFile(path);
}

// Decodes the file as `kind` says; gives the pixels decoded.
double Decode(const std::string &kind, const std::string &path)
{
    if (kind == "plain-jpeg")
        return DecodeJpegIntoOneBuffer(path);
    const Picture picture = Read(kind, path);
    return double(picture.pixels.width()) * picture.pixels.height();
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
    const double pixels = Decode(kind, path);
    const long after = PeakKilobytes();
    std::printf("%.3f\n", double(after - before) * 1024.0 / pixels);
    return 0;
}

void ReadFixture(benchmark::State &state, const char *kind, const char *name)
{
    const std::string path = (FixtureFolder() / name).string();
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

// The reference for the BMP reader: the same file decoded by a plain loop,
// a megabyte of rows read at a time and each row's blue, green, red turned
// to red, green, blue in its place in memory mapped as the reader maps its
// raster's, huge pages asked for, so that both take the same page faults.
// It knows the fixture's layout (bottom-up rows, no padding) and checks
// nothing the reader checks.
void DecodeBmpPlainLoop(benchmark::State &state)
{
    const std::string path = (FixtureFolder() / "photo.bmp").string();
    if (!fs::exists(path)) {
        state.SkipWithError("no fixture: run readers_bench --make-fixtures first");
        return;
    }
    constexpr std::size_t kHeaderBytes = 54;
    constexpr std::size_t kRowBytes = std::size_t(kWidth) * 3;
    constexpr std::size_t kPictureBytes = kRowBytes * kHeight;
    constexpr std::size_t kRowsAtOnce = (std::size_t(1) << 20) / kRowBytes;
    std::vector<std::uint8_t> chunk(kRowsAtOnce * kRowBytes);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        void *mapped = ::mmap(nullptr, kPictureBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fd < 0 || mapped == MAP_FAILED) {
            state.SkipWithError("cannot open the fixture or map the picture");
            return;
        }
        ::madvise(mapped, kPictureBytes, MADV_HUGEPAGE);
        auto *pixels = static_cast<std::uint8_t *>(mapped);
        off_t offset = kHeaderBytes;
        for (std::size_t first = 0; first < std::size_t(kHeight); first += kRowsAtOnce) {
            const std::size_t rows = std::min(kRowsAtOnce, kHeight - first);
            if (::pread(fd, chunk.data(), rows * kRowBytes, offset) != ssize_t(rows * kRowBytes)) {
                state.SkipWithError("the fixture ends early");
                return;
            }
            offset += off_t(rows * kRowBytes);
            for (std::size_t r = 0; r < rows; ++r) {
                const std::uint8_t *in = chunk.data() + r * kRowBytes;
                std::uint8_t *out = pixels + (kHeight - 1 - first - r) * kRowBytes;
                for (std::size_t x = 0; x < kRowBytes; x += 3) {
                    out[x] = in[x + 2];
                    out[x + 1] = in[x + 1];
                    out[x + 2] = in[x];
                }
            }
        }
        benchmark::DoNotOptimize(pixels);
        ::munmap(mapped, kPictureBytes);
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

BENCHMARK(ReadJpeg48Megapixels)->Apply(Runs<5>);
BENCHMARK(ReadBmp24Bit48Megapixels)->Apply(Runs<7>);
BENCHMARK(DecodeBmpPlainLoop)->Apply(Runs<7>);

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
