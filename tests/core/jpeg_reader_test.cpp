#include "picture_files/jpeg_reader.h"

#include "base/error.h"
#include "jpeg_file_builder.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

bool HaveJpegTools()
{
    return std::system("command -v cjpeg >/dev/null 2>&1 && command -v djpeg >/dev/null 2>&1") == 0;
}

#define REQUIRE_JPEG_TOOLS()                                                                                           \
    if (!HaveJpegTools())                                                                                              \
    GTEST_SKIP() << "cjpeg and djpeg are not installed"

std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// A smooth picture with some noise, so that the encoder has real detail to
// keep and rounding differences between decoders would show.
std::string Netpbm(int width, int height, bool grey)
{
    std::ostringstream out;
    out << (grey ? "P5\n" : "P6\n") << width << ' ' << height << "\n255\n";
    std::uint32_t seed = 12345;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int base[3] = {x * 255 / std::max(width, 2), y * 255 / std::max(height, 2), (x + y) * 3 % 256};
            for (int c = 0; c < (grey ? 1 : 3); ++c)
                pixels += char(std::clamp(base[c] + noise, 0, 255));
        }
    }
    return out.str() + pixels;
}

// Reads a binary PGM or PPM as djpeg writes it, into RGB rows.
std::vector<std::vector<Rgb>> ReadNetpbm(const std::string &bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    const bool grey = magic == "P5";
    std::vector<std::vector<Rgb>> rows(std::size_t(height), std::vector<Rgb>(std::size_t(width), kBlack));
    for (auto &row : rows) {
        for (Rgb &pixel : row) {
            const auto r = std::uint8_t(in.get());
            pixel = grey ? Rgb{r, r, r} : Rgb{r, std::uint8_t(in.get()), std::uint8_t(in.get())};
        }
    }
    return rows;
}

std::string FirstDifference(const Raster &ours, const std::vector<std::vector<Rgb>> &theirs)
{
    if (int(theirs.size()) != ours.height() || (ours.height() && int(theirs[0].size()) != ours.width()))
        return "sizes differ";
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (ours.Pixel(x, y) != theirs[std::size_t(y)][std::size_t(x)])
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): ours " + Hex(ours.Pixel(x, y))
                       + ", djpeg " + Hex(theirs[std::size_t(y)][std::size_t(x)]);
        }
    }
    return "";
}

void Run(const std::string &command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Encodes a picture with cjpeg from a generated PPM or PGM.
std::string Encode(const ScratchFolder &scratch, int width, int height, bool grey, const std::string &flags)
{
    const std::string source = scratch.Write(grey ? "source.pgm" : "source.ppm", Netpbm(width, height, grey));
    const std::string target = scratch / "encoded.jpg";
    Run("cjpeg " + flags + " -outfile " + target + " " + source);
    return Slurp(target);
}

struct DjpegCase {
    const char *name;
    int width;
    int height;
    bool grey;
    const char *cjpegFlags;
    // Keeps this share of the file, cutting it inside the image data.
    double keep = 1.0;
};

void PrintTo(const DjpegCase &c, std::ostream *out) { *out << c.name; }

class ReadJpegLikeDjpeg : public ::testing::TestWithParam<DjpegCase> {};

TEST_P(ReadJpegLikeDjpeg, GivesDjpegsFloatingPointPixels)
{
    REQUIRE_JPEG_TOOLS();
    const DjpegCase &c = GetParam();
    const bool greyFile = c.grey || std::string(c.cjpegFlags).find("-grayscale") != std::string::npos;
    ScratchFolder scratch;
    std::string jpeg = Encode(scratch, c.width, c.height, c.grey, c.cjpegFlags);
    jpeg.resize(std::size_t(double(jpeg.size()) * c.keep));
    const std::string path = scratch.Write("picture.jpg", jpeg);
    const std::string decoded = scratch / "decoded.pnm";
    // djpeg reports a cut file with exit status 2 and decodes it all the same.
    std::system(("djpeg -dct float " + std::string(greyFile ? "-colors 236 -onepass -dither fs -pnm" : "-ppm")
                 + " -outfile " + decoded + " " + path + " 2>/dev/null")
                    .c_str());

    const Picture picture = ReadJpegFile(path);
    EXPECT_EQ(FirstDifference(picture.pixels, ReadNetpbm(Slurp(decoded))), "");
    EXPECT_EQ(picture.bitsPerPixel, greyFile ? 8 : 24);
}

const DjpegCase kDjpegCases[] = {
    {"Baseline420", 61, 43, false, "-quality 90"},
    {"Baseline422", 61, 43, false, "-quality 90 -sample 2x1"},
    {"Baseline444", 61, 43, false, "-quality 90 -sample 1x1"},
    {"Progressive", 61, 43, false, "-quality 90 -progressive"},
    {"RgbColourSpace", 33, 17, false, "-rgb"},
    {"RestartMarkers", 61, 43, false, "-restart 1"},
    {"OneByOne", 1, 1, false, ""},
    {"Greyscale", 61, 43, true, "-quality 90"},
    {"GreyscaleProgressive", 61, 43, true, "-progressive"},
    {"GreyscaleFromColour", 40, 30, false, "-grayscale"},
    {"CutInsideTheData", 120, 90, false, "-quality 95", 0.6},
    {"ProgressiveCutInsideTheData", 120, 90, false, "-quality 95 -progressive", 0.7},
    {"GreyscaleCutInsideTheData", 120, 90, true, "-quality 95", 0.6},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadJpegLikeDjpeg, ::testing::ValuesIn(kDjpegCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadJpegFile, GreyscaleGivesOnlyThe236Levels)
{
    REQUIRE_JPEG_TOOLS();
    std::set<int> levels;
    for (int j = 0; j < 236; ++j)
        levels.insert((255 * j + 117) / 235);
    ScratchFolder scratch;
    const Picture picture = ReadJpegFile(scratch.Write("grey.jpg", Encode(scratch, 256, 64, true, "")));
    std::set<int> seen;
    for (int y = 0; y < picture.pixels.height(); ++y) {
        for (int x = 0; x < picture.pixels.width(); ++x) {
            const Rgb p = picture.pixels.Pixel(x, y);
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << ", " << y;
            ASSERT_TRUE(levels.count(p.r)) << int(p.r) << " at " << x << ", " << y;
            seen.insert(p.r);
        }
    }
    EXPECT_GT(seen.size(), 200u);
}

// A 16 x 16 picture of four flat 8 x 8 squares, one colour each.
std::vector<std::uint8_t> Squares(int components, const std::vector<std::vector<std::uint8_t>> &colours)
{
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto &colour = colours[std::size_t((y / 8) * 2 + x / 8)];
            samples.insert(samples.end(), colour.begin(), colour.begin() + components);
        }
    }
    return samples;
}

struct CmykCase {
    const char *name;
    J_COLOR_SPACE stored;
    bool adobeMarker;
    std::vector<std::vector<std::uint8_t>> inks;
};

void PrintTo(const CmykCase &c, std::ostream *out) { *out << c.name; }

class ReadCmykJpeg : public ::testing::TestWithParam<CmykCase> {};

TEST_P(ReadCmykJpeg, ConvertsTheInksToRgb)
{
    const CmykCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path =
        scratch.Write("cmyk.jpg", Compress(16, 16, 4, JCS_CMYK, c.stored, c.adobeMarker, 100, Squares(4, c.inks)));
    const Picture picture = ReadJpegFile(path);
    ASSERT_EQ(picture.pixels.width(), 16);
    ASSERT_EQ(picture.pixels.height(), 16);
    const Rgb expected[4] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 0}, {128, 255, 255}};
    for (int square = 0; square < 4; ++square) {
        const Rgb p = picture.pixels.Pixel((square % 2) * 8 + 4, (square / 2) * 8 + 4);
        EXPECT_NEAR(p.r, expected[square].r, 3) << "square " << square;
        EXPECT_NEAR(p.g, expected[square].g, 3) << "square " << square;
        EXPECT_NEAR(p.b, expected[square].b, 3) << "square " << square;
    }
}

// Adobe stores the inks inverted (255 is no ink); other writers do not.
const std::vector<std::vector<std::uint8_t>> kInvertedInks = {
    {255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}, {128, 255, 255, 255}};
const std::vector<std::vector<std::uint8_t>> kPlainInks = {
    {0, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}, {127, 0, 0, 0}};

const CmykCase kCmykCases[] = {
    {"AdobeCmyk", JCS_CMYK, true, kInvertedInks},
    {"AdobeYcck", JCS_YCCK, true, kInvertedInks},
    {"CmykWithoutAdobeMarker", JCS_CMYK, false, kPlainInks},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadCmykJpeg, ::testing::ValuesIn(kCmykCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A square file of `count` flat mid-grey components, one scan per
// component: libjpeg writes no more than four components, and a scan holds
// at most four. Only an 8 x 8 one holds all its data; a progressive one
// holds only its first scans.
std::string HandMadeJpeg(int count, int side = 8, bool progressive = false)
{
    auto segment = [](int marker, const std::string &body) {
        const std::size_t length = body.size() + 2;
        return std::string{'\xFF', char(marker), char(length >> 8), char(length & 0xFF)} + body;
    };
    // One Huffman code, '0', standing for DC difference 0 and for end of block.
    const std::string oneCode = std::string("\x01") + std::string(15, '\0') + std::string(1, '\0');
    std::string frame{8, char(side >> 8), char(side & 0xFF), char(side >> 8), char(side & 0xFF), char(count)};
    for (int i = 1; i <= count; ++i)
        frame += std::string{char(i), 0x11, 0};
    std::string file = "\xFF\xD8";
    file += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    file += segment(progressive ? 0xC2 : 0xC0, frame);
    file += segment(0xC4, std::string(1, '\0') + oneCode);
    file += segment(0xC4, std::string(1, '\x10') + oneCode);
    for (int i = 1; i <= count; ++i) {
        file += segment(0xDA, std::string{1, char(i), 0, 0, char(progressive ? 0 : 63), 0});
        file += '\x3F'; // DC 0, end of block, padded with ones
    }
    return file + "\xFF\xD9";
}

TEST(ReadJpegFile, HandMadeFileOfThreeComponentsIsRead)
{
    ScratchFolder scratch;
    const Picture picture = ReadJpegFile(scratch.Write("three.jpg", HandMadeJpeg(3)));
    EXPECT_EQ(Describe(picture.pixels), Describe(std::vector<std::vector<Rgb>>(8, std::vector<Rgb>(8, kGrey))));
}

std::string CutAfter(const std::string &bytes, std::size_t size) { return bytes.substr(0, size); }

struct BrokenCase {
    const char *name;
    std::string (*file)(const ScratchFolder &);
    // The libjpeg message code, or -1 where any code will do.
    int code;
};

void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.name; }

class ReadBrokenJpeg : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ReadBrokenJpeg, FailsWithTheLibraryCode)
{
    REQUIRE_JPEG_TOOLS();
    const BrokenCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch.Write("broken.jpg", c.file(scratch));
    const std::string message = MessageOf([&] { ReadJpegFile(path); });
    if (c.code >= 0)
        EXPECT_EQ(message, JpegError(c.code));
    else
        EXPECT_EQ(message.rfind("JPEG error #", 0), 0u) << message;
}

const BrokenCase kBrokenCases[] = {
    {"EmptyFile", [](const ScratchFolder &) { return std::string(); }, JERR_INPUT_EMPTY},
    {"Arithmetic", [](const ScratchFolder &s) { return Encode(s, 32, 32, false, "-arithmetic"); }, JERR_ARITH_NOTIMPL},
    {"ArithmeticProgressive",
     [](const ScratchFolder &s) { return Encode(s, 32, 32, false, "-arithmetic -progressive"); }, JERR_ARITH_NOTIMPL},
    {"ArithmeticGreyscale", [](const ScratchFolder &s) { return Encode(s, 32, 32, true, "-arithmetic"); },
     JERR_ARITH_NOTIMPL},
    {"CutInsideTheHeader", [](const ScratchFolder &s) { return CutAfter(Encode(s, 32, 32, false, ""), 120); }, -1},
    {"CutAfterStartOfImage", [](const ScratchFolder &s) { return CutAfter(Encode(s, 32, 32, false, ""), 2); }, -1},
    {"PngFile", [](const ScratchFolder &) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, JERR_NO_SOI},
    {"GifFile", [](const ScratchFolder &) { return std::string("GIF89a\x01\0\x01\0\0\0\0;", 14); }, JERR_NO_SOI},
    {"BmpFile", [](const ScratchFolder &) { return std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14); }, JERR_NO_SOI},
    {"TwoComponents", [](const ScratchFolder &) { return HandMadeJpeg(2); }, JERR_CONVERSION_NOTIMPL},
    {"FiveComponents", [](const ScratchFolder &) { return HandMadeJpeg(5); }, JERR_CONVERSION_NOTIMPL},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadBrokenJpeg, ::testing::ValuesIn(kBrokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadJpegFile, RefusesMorePixelsThanMemoryCouldHold)
{
    // 65500 x 65500 would take 12 GB as RGB.
    ScratchFolder scratch;
    const std::string path = scratch.Write("vast.jpg", HandMadeJpeg(3, 65500));
    EXPECT_EQ(MessageOf([&] { ReadJpegFile(path); }), "Out of system resources");
}

TEST(ReadJpegFile, LimitsTheDecodersOwnMemory)
{
    // A progressive file keeps every coefficient: 30000 x 30000 pixels of
    // three components would take 5.4 GB besides the picture. The padding
    // after the end makes the file large enough for its claim to be read.
    ScratchFolder scratch;
    const std::string path =
        scratch.Write("coefficients.jpg", HandMadeJpeg(3, 30000, true) + std::string(1 << 20, '\0'));
    EXPECT_EQ(MessageOf([&] { ReadJpegFile(path); }), JpegError(JERR_NO_BACKING_STORE));
}

TEST(ReadJpegFile, MissingFileCannotBeOpened)
{
    ScratchFolder scratch;
    const std::string path = scratch / "missing.jpg";
    EXPECT_EQ(MessageOf([&] { ReadJpegFile(path); }), "Cannot open file " + path);
}

TEST(ReadJpegFile, ConvertTo24BitHandsOverThePixels)
{
    REQUIRE_JPEG_TOOLS();
    ScratchFolder scratch;
    Picture picture = ReadJpegFile(scratch.Write("grey.jpg", Encode(scratch, 9, 7, true, "")));
    const std::string before = Describe(picture.pixels);
    const Raster raster = ConvertTo24Bit(std::move(picture));
    EXPECT_EQ(Describe(raster), before);
    EXPECT_EQ(raster.width(), 9);
}

} // namespace
