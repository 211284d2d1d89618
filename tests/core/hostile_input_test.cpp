#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"
#include "markers/marker_text_file.h"
#include "layers/picture_commands.h"
#include "export/jpeg_writer.h"
#include "bmp_file_builder.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <zlib.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Files made to break a reader: each must give its message or its defined
// picture, without a crash, a hang, or memory far beyond what the file holds.

// What a read gave: the message, or the size and depth of the picture with
// its pixels where there are few of them, or else its first and last pixel.
// Decoded JPEG pixels may differ in the last bit between builds of the
// library, so they are left out unless `withPixels`.
std::string Outcome(const std::function<Picture()> &read, bool withPixels = true)
{
    try {
        const Picture picture = read();
        const Raster &r = picture.pixels;
        std::ostringstream out;
        out << r.width() << 'x' << r.height() << ' ' << picture.bitsPerPixel << "bpp";
        if (!withPixels)
            return out.str();
        if (std::int64_t(r.width()) * r.height() <= 64)
            out << '\n' << Describe(r);
        else if (!r.empty())
            out << " first " << Hex(r.Pixel(0, 0)) << " last " << Hex(r.Pixel(r.width() - 1, r.height() - 1));
        return out.str();
    } catch (const Error &e) {
        return std::string("error: ") + e.what();
    }
}

// Files as a hostile writer makes them, without the resolution careful
// writers give.
BmpFile WithoutResolution()
{
    BmpFile b;
    b.pixelsPerMetre = 0;
    return b;
}

BmpFile Rle8(int width, int height, std::string data, std::vector<Rgb> table = Greys(256))
{
    BmpFile b = WithoutResolution();
    b.width = width;
    b.height = height;
    b.bits = 8;
    b.compression = kRle8Code;
    b.table = std::move(table);
    b.coloursUsed = std::uint32_t(b.table.size());
    b.data = std::move(data);
    return b;
}

BmpFile Claiming(std::uint32_t headerSize, std::int64_t width, std::int64_t height, std::uint32_t bits)
{
    BmpFile b = WithoutResolution();
    b.headerSize = headerSize;
    b.width = width;
    b.height = height;
    b.bits = bits;
    if (bits <= 8)
        b.table = {kBlack, kWhite};
    b.coloursUsed = std::uint32_t(headerSize == 12 ? 0 : b.table.size());
    b.data = "\x01\x02\x03\x04\x05\x06";
    return b;
}

// The file with `size` bytes of pixel data, each 0x40.
BmpFile WithData(BmpFile b, std::size_t size)
{
    b.data = std::string(size, '\x40');
    return b;
}

BmpFile Indexed(std::uint32_t bits, std::vector<Rgb> table, std::string row)
{
    BmpFile b = WithoutResolution();
    b.width = 3;
    b.bits = bits;
    b.table = std::move(table);
    b.coloursUsed = std::uint32_t(b.table.size());
    b.data = row;
    return b;
}

BmpFile ZeroMasks(std::uint32_t bits)
{
    BmpFile b = WithoutResolution();
    b.width = 2;
    b.bits = bits;
    b.compression = kBitFields;
    b.masks = {0, 0, 0};
    b.data = std::string(8, '\xFF');
    return b;
}

BmpFile TwoRows(std::int64_t offset, std::uint32_t imageSize)
{
    BmpFile b = WithoutResolution();
    b.width = 3;
    b.height = 2;
    b.dataOffset = offset;
    b.imageSize = imageSize;
    b.data = Bytes({0x30, 0x20, 0x10, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

struct BmpCase {
    const char *name;
    std::string file;
    std::string outcome;
    // How far the process's peak memory may rise while reading.
    long peakGrowthMegabytes = 64;
};

void PrintTo(const BmpCase &c, std::ostream *out) { *out << c.name; }

class HostileBmp : public ::testing::TestWithParam<BmpCase> {};

TEST_P(HostileBmp, GivesItsMessageOrItsPicture)
{
    const BmpCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch.Write("hostile.bmp", c.file);
    const long before = PeakResidentMegabytes();
    EXPECT_EQ(Outcome([&] { return ReadBmpFile(path); }), c.outcome);
    EXPECT_LE(PeakResidentMegabytes() - before, c.peakGrowthMegabytes);
}

const std::string kInvalid = "error: Bitmap image is not valid";

const BmpCase kBmpCases[] = {
    {"CoreHeaderSidesMultiplyPast32Bits", Claiming(12, 65535, 65535, 1).Bytes(), kInvalid},
    {"SidesWrapTo32BitsAsASmallPicture", Claiming(40, 65536, 65537, 24).Bytes(), kInvalid},
    {"RowBytesTimesHeightPast32Bits", Claiming(40, 1 << 20, 1024, 32).Bytes(), kInvalid},
    {"WidestRowInTinyFileIsFilledBlack", Claiming(40, 1 << 20, 1, 24).Bytes(),
     "1048576x1 24bpp first 030201 last 000000"},
    {"Rle8AbsoluteRunPastTheRow", Rle8(2, 2, Bytes({0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 7, 0, 1})).Bytes(),
     "2x2 32bpp\n" + Hex(Grey(7)) + " 000000\n" + Hex(Grey(1)) + " " + Hex(Grey(2)) + "\n"},
    {"Rle8AbsoluteRunPastTheData", Rle8(2, 1, Bytes({0, 200, 9})).Bytes(), "2x1 32bpp\n" + Hex(Grey(9)) + " 000000\n"},
    {"Rle4RunPastTheRow",
     [] {
         BmpFile b = Rle8(3, 1, Bytes({200, 0x12, 0, 1}), Greys(16));
         b.bits = 4;
         b.compression = kRle4Code;
         return b.Bytes();
     }(),
     "3x1 32bpp\n" + Hex(Grey(1)) + " " + Hex(Grey(2)) + " " + Hex(Grey(1)) + "\n"},
    {"RleDeltaPastThePicture", Rle8(2, 2, Bytes({1, 5, 0, 2, 255, 255, 1, 9, 0, 1})).Bytes(),
     "2x2 32bpp\n000000 000000\n" + Hex(Grey(5)) + " 000000\n"},
    {"RleEndOfLinesPastThePicture", Rle8(1, 2, std::string(200000, '\0') + Bytes({1, 3})).Bytes(),
     "1x2 32bpp\n000000\n000000\n"},
    {"RleIndexPastTheTable", Rle8(2, 1, Bytes({2, 200, 0, 1}), {{255, 0, 0}, {0, 255, 0}}).Bytes(),
     "2x1 32bpp\nff0000 ff0000\n"},
    {"FourBitIndexPastTheTable", Indexed(4, {{255, 0, 0}, {0, 255, 0}}, Bytes({0x1F, 0x90, 0, 0})).Bytes(),
     "3x1 4bpp\n00ff00 ff0000 ff0000\n"},
    {"OneBitWithOneColour", Indexed(1, {{16, 32, 48}}, Bytes({0xA0, 0, 0, 0})).Bytes(),
     "3x1 1bpp\n102030 102030 102030\n"},
    {"SixteenBitsAllMasksZero", ZeroMasks(16).Bytes(), "2x1 16bpp\n000000 000000\n"},
    {"ThirtyTwoBitsAllMasksZero", ZeroMasks(32).Bytes(), "2x1 32bpp\n000000 000000\n"},
    {"DataOffsetAtTheLastByteAddressable", TwoRows(0xFFFFFFFF, 0).Bytes(),
     "3x2 24bpp\n000000 000000 000000\n000000 000000 000000\n"},
    {"ImageSizeFarPastTheEnd", TwoRows(-1, 0xFFFFFFFF).Bytes(),
     "3x2 24bpp\nffffff 000000 000000\n102030 ff0000 00ff00\n"},
    // Files cut short are read up to 64 megapixels, however little they hold.
    {"TwoMegapixelsWithFivePercentOfTheirData", WithData(Claiming(40, 2000, 1000, 24), 2000 * 3 * 1000 / 20).Bytes(),
     "2000x1000 24bpp first 000000 last 404040"},
    {"SixteenMegapixelRleClaimInTinyFile", Rle8(4000, 4000, Bytes({2, 1, 0, 1})).Bytes(),
     "4000x4000 32bpp first 000000 last 000000"},
    {"SixtyFourMegapixelClaimInTinyFile", Claiming(40, 8192, 8192, 24).Bytes(),
     "8192x8192 24bpp first 000000 last 000000", 256},
    {"JustOverSixtyFourMegapixelsInTinyFile", Claiming(40, 8192, 8193, 24).Bytes(), kInvalid},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileBmp, ::testing::ValuesIn(kBmpCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A JPEG file written by the program's own writer, of a soft picture.
std::string WrittenJpeg(int width, int height)
{
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, {std::uint8_t(x * 13), std::uint8_t(y * 7), std::uint8_t((x + y) * 3)});
    ScratchFolder scratch;
    const std::string path = scratch / "written.jpg";
    WriteJpegFile(RasterRows(picture), path);
    return Slurp(path);
}

// The same file with the picture size of its frame header changed.
std::string ClaimingSize(std::string jpeg, int width, int height)
{
    const std::size_t frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

// The same file without its end-of-image marker, as if cut just before it.
std::string WithoutEnd(std::string jpeg) { return jpeg.substr(0, jpeg.rfind("\xFF\xD9")); }

// The file cut `size` bytes after its entropy-coded data began.
std::string CutAfterDataBegan(const std::string &jpeg, std::size_t size)
{
    const std::size_t scan = jpeg.find("\xFF\xDA");
    const std::size_t headerLength = (std::size_t(std::uint8_t(jpeg[scan + 2])) << 8) | std::uint8_t(jpeg[scan + 3]);
    return jpeg.substr(0, scan + 2 + headerLength + size);
}

std::string Garbage(std::size_t size)
{
    std::string bytes;
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 24);
    }
    return bytes;
}

std::string JpegError(int code) { return "error: JPEG error #" + std::to_string(code); }

struct JpegCase {
    const char *name;
    std::string (*file)();
    std::string outcome;
    // Where set, the file must read exactly as this one does instead.
    std::string (*readsLike)() = nullptr;
    long peakGrowthMegabytes = 64;
};

void PrintTo(const JpegCase &c, std::ostream *out) { *out << c.name; }

class HostileJpeg : public ::testing::TestWithParam<JpegCase> {};

TEST_P(HostileJpeg, GivesItsMessageOrItsPicture)
{
    const JpegCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch.Write("hostile.jpg", c.file());
    const long before = PeakResidentMegabytes();
    const std::string outcome = Outcome([&] { return ReadJpegFile(path); }, c.readsLike != nullptr);
    EXPECT_LE(PeakResidentMegabytes() - before, c.peakGrowthMegabytes);
    if (c.readsLike) {
        const std::string reference = scratch.Write("reference.jpg", c.readsLike());
        EXPECT_EQ(outcome, Outcome([&] { return ReadJpegFile(reference); }));
    } else {
        EXPECT_EQ(outcome, c.outcome);
    }
}

const std::string kNoResources = "error: Out of system resources";

const JpegCase kJpegCases[] = {
    {"GarbageAfterTheEnd", [] { return WrittenJpeg(7, 5) + Garbage(5000); }, "", [] { return WrittenJpeg(7, 5); }},
    {"SecondPictureAfterTheEnd", [] { return WrittenJpeg(7, 5) + WrittenJpeg(300, 200); }, "",
     [] { return WrittenJpeg(7, 5); }},
    {"SixtyFiveThousandFiveHundredWide", [] { return WrittenJpeg(65500, 1); }, "65500x1 24bpp"},
    {"SixtyFiveThousandFiveHundredHigh", [] { return WrittenJpeg(1, 65500); }, "1x65500 24bpp"},
    {"WiderThanSixtyFiveThousandFiveHundred", [] { return ClaimingSize(WrittenJpeg(16, 8), 65501, 8); },
     JpegError(JERR_IMAGE_TOO_BIG)},
    {"ZeroWidth", [] { return ClaimingSize(WrittenJpeg(16, 8), 0, 8); }, JpegError(JERR_EMPTY_IMAGE)},
    {"SmallClaimInTinyFileIsFilled", [] { return ClaimingSize(WrittenJpeg(16, 16), 512, 512); }, "512x512 24bpp"},
    {"VastClaimInTinyFile", [] { return ClaimingSize(WrittenJpeg(16, 16), 30000, 30000); }, kNoResources},
    {"TwelveMegapixelClaimInTinyFile", [] { return ClaimingSize(WrittenJpeg(16, 16), 4000, 3000); }, kNoResources},
    // Files cut short are read up to 64 megapixels, however little they hold.
    {"TwelveMegapixelClaimCutShort", [] { return WithoutEnd(ClaimingSize(WrittenJpeg(16, 16), 4000, 3000)); },
     "4000x3000 24bpp"},
    {"TwoThousandSquareCut3000BytesAfterItsDataBegan", [] { return CutAfterDataBegan(WrittenJpeg(2000, 2000), 3000); },
     "2000x2000 24bpp"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileJpeg, ::testing::ValuesIn(kJpegCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostileJpeg, PngNamedJpgLeavesThePictureAsItWas)
{
    ScratchFolder scratch;
    const std::string path = scratch.Write("renamed.jpg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    LayerStack layers(50);
    MarkerStore store;
    store.SetBounds(layers.width(), layers.height());
    store.AddMarker(MarkerClass::G, 10, 10);
    EXPECT_EQ(MessageOf([&] { OpenPicture(path, 50, layers, store); }), "JPEG error #" + std::to_string(JERR_NO_SOI));
    EXPECT_EQ(layers.width(), LayerStack::kStartWidth);
    EXPECT_EQ(store.MarkerCount(), 1);
}

// Big-endian and little-endian numbers as files store them.
std::string BigEndian32(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string LittleEndian16(std::uint16_t value) { return {char(value), char(value >> 8)}; }

std::string LittleEndian32(std::uint32_t value)
{
    return LittleEndian16(std::uint16_t(value)) + LittleEndian16(std::uint16_t(value >> 16));
}

std::string PngChunk(const std::string &type, const std::string &data)
{
    const std::string typed = type + data;
    const auto crc =
        std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size())));
    return BigEndian32(std::uint32_t(data.size())) + typed + BigEndian32(crc);
}

constexpr int kPngGrey = 0;
constexpr int kPngRgb = 2;

// A PNG file of the picture claimed, with `imageData` as its IDAT.
std::string Png(std::uint32_t width, std::uint32_t height, int depth, int colourType, const std::string &imageData)
{
    const std::string header =
        BigEndian32(width) + BigEndian32(height) + char(depth) + char(colourType) + '\0' + '\0' + '\0';
    return std::string("\x89PNG\r\n\x1a\n") + PngChunk("IHDR", header) + PngChunk("IDAT", imageData)
           + PngChunk("IEND", "");
}

// One grey pixel, then the header of a text chunk of 2 GB: 44 bytes.
std::string PngChunkClaimingTwoGigabytes()
{
    const std::string header = BigEndian32(1) + BigEndian32(1) + char(8) + char(kPngGrey) + '\0' + '\0' + '\0';
    return std::string("\x89PNG\r\n\x1a\n") + PngChunk("IHDR", header) + BigEndian32(0x7FFFFFFF) + "tEXtabc";
}

std::string Deflated(const std::string &bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    return packed;
}

struct TiffEntry {
    std::uint16_t tag;
    std::uint32_t value;
};

constexpr std::uint16_t kTiffLong = 4;
constexpr std::uint32_t kTiffDeflate = 8;

// A little-endian TIFF file of one grey picture, every field one LONG,
// its data after the directory; offset fields point at the data.
std::string Tiff(std::vector<TiffEntry> entries, const std::string &data, std::vector<std::uint16_t> offsetTags)
{
    constexpr std::uint32_t kDirectoryStart = 8;
    const auto dataStart = std::uint32_t(kDirectoryStart + 2 + entries.size() * 12 + 4);
    std::string file =
        "II*" + std::string(1, '\0') + LittleEndian32(kDirectoryStart) + LittleEndian16(std::uint16_t(entries.size()));
    for (const TiffEntry &e : entries) {
        const bool offset = std::find(offsetTags.begin(), offsetTags.end(), e.tag) != offsetTags.end();
        file += LittleEndian16(e.tag) + LittleEndian16(kTiffLong) + LittleEndian32(1)
                + LittleEndian32(offset ? dataStart : e.value);
    }
    return file + LittleEndian32(0) + data;
}

// A grey picture of `width` x `height` in tiles of `tileSide` pixels, the
// first tile's data given.
std::string TiledTiff(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t tileSide,
                      std::uint32_t compression, const std::string &tile)
{
    return Tiff({{256, width},
                 {257, height},
                 {258, bits},
                 {259, compression},
                 {262, 1},
                 {277, 1},
                 {322, tileSide},
                 {323, tileSide},
                 {324, 0},
                 {325, std::uint32_t(tile.size())}},
                tile, {324});
}

constexpr std::uint32_t kTiffUnsigned = 1;
constexpr std::uint32_t kTiffFloat = 3;

// A grey picture of one strip, uncompressed, of 8 bits a sample unless
// told.
std::string StripTiff(std::uint32_t width, std::uint32_t height, const std::string &strip, std::uint32_t bits = 8,
                      std::uint32_t format = kTiffUnsigned)
{
    return Tiff({{256, width},
                 {257, height},
                 {258, bits},
                 {259, 1},
                 {262, 1},
                 {273, 0},
                 {277, 1},
                 {278, height},
                 {279, std::uint32_t(strip.size())},
                 {339, format}},
                strip, {273});
}

// 16 KB: the least a file must hold to claim 64 megapixels at all.
const std::string kSixteenKilobytes(16 * 1024, '\x55');

struct MicroscopeCase {
    const char *name;
    const char *extension;
    std::string (*file)();
    std::string outcome;
};

void PrintTo(const MicroscopeCase &c, std::ostream *out) { *out << c.name; }

class HostileMicroscopeFile : public ::testing::TestWithParam<MicroscopeCase> {};

// Each claim below once made the reader fill memory of the claim's size
// before it found the data missing.
TEST_P(HostileMicroscopeFile, GivesItsMessageOrItsPictureWithinLittleMemory)
{
    const MicroscopeCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch.Write(std::string("hostile") + c.extension, c.file());
    const bool png = std::string(c.extension) == ".png";
    const long before = PeakResidentMegabytes();
    EXPECT_EQ(Outcome([&] { return png ? ReadPngFile(path) : ReadTiffFile(path); }), c.outcome);
    EXPECT_LE(PeakResidentMegabytes() - before, 64);
}

const MicroscopeCase kMicroscopeCases[] = {
    {"PngOf64MegapixelsOf16BitRgbIn16Kilobytes", ".png", [] { return Png(8192, 8192, 16, kPngRgb, kSixteenKilobytes); },
     "error: PNG error: Not enough image data"},
    {"PngChunkClaimingTwoGigabytes", ".png", PngChunkClaimingTwoGigabytes, "error: PNG error: the file ends early"},
    {"TiffTileOf64MegapixelsOnA16PixelPicture", ".tif",
     [] { return TiledTiff(16, 16, 16, 8192, 1, kSixteenKilobytes); },
     "error: TIFF error: the tiles are larger than the picture"},
    {"TiffStripOf64MegapixelsHolding16Kilobytes", ".tif", [] { return StripTiff(8192, 8192, kSixteenKilobytes); },
     "error: TIFF error: not enough image data"},
    // Samples of less than a byte still need a row of bytes for every 8.
    {"OneBitTiffStripOf64MegapixelsHolding16Kilobytes", ".tif",
     [] { return StripTiff(8192, 8192, kSixteenKilobytes, 1); }, "error: TIFF error: not enough image data"},
    {"TwelveBitTiffStripOf64MegapixelsHolding16Kilobytes", ".tif",
     [] { return StripTiff(8192, 8192, kSixteenKilobytes, 12); }, "error: TIFF error: not enough image data"},
    {"FloatTiffStripOf64MegapixelsHolding16Kilobytes", ".tif",
     [] { return StripTiff(8192, 8192, kSixteenKilobytes, 32, kTiffFloat); },
     "error: TIFF error: not enough image data"},
    // Writers keep one tile size for pictures of every size.
    {"TiffTileOf1024PixelsOnA2PixelPicture", ".tif",
     [] {
         std::string tile(1024 * 1024, '\0');
         tile[1] = '\x7f';
         return TiledTiff(2, 1, 8, 1024, kTiffDeflate, Deflated(tile));
     },
     "2x1 8bpp\n000000 7f7f7f\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileMicroscopeFile, ::testing::ValuesIn(kMicroscopeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Inputs the fuzzers found, kept as they were found.
struct FindingCase {
    const char *name;
    const char *file;
    std::string outcome;
};

void PrintTo(const FindingCase &c, std::ostream *out) { *out << c.name; }

class FuzzFinding : public ::testing::TestWithParam<FindingCase> {};

TEST_P(FuzzFinding, ReadsAsDefined)
{
    const FindingCase &c = GetParam();
    const std::string path = std::string(TALLYRA_TEST_DATA) + "/fuzz_findings/" + c.file;
    ASSERT_FALSE(Slurp(path).empty()) << path;
    const bool bmp = std::string(c.file).ends_with(".bmp");
    EXPECT_EQ(Outcome([&] { return bmp ? ReadBmpFile(path) : ReadJpegFile(path); }, bmp), c.outcome);
}

const FindingCase kFindingCases[] = {
    {"MasksFormedPastTheHeaderBuffer", "bmp_masks_formed_past_the_header_buffer.bmp",
     "5x3 32bpp\n603b16 f4cfaa 88633e 1cf7d2 b08b66\n"
     "55300b e9c49f 7d5833 11ecc7 a5805b\n"
     "4a2500 deb994 724d28 06e1bc 9a7550\n"},
    // Each asked for a picture of gigabytes from a few hundred bytes.
    {"JpegWideClaimIn285Bytes", "jpeg_wide_claim_in_285_bytes.jpg", kNoResources},
    {"JpegHighClaimIn275Bytes", "jpeg_high_claim_in_275_bytes.jpg", kNoResources},
    // Reported out of memory in a run among claims like those above; read
    // alone, before the fix and after it, a small picture.
    {"JpegTallStripAfterVastClaims", "jpeg_tall_strip_after_vast_claims.jpg", "24x39216 24bpp"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzFinding, ::testing::ValuesIn(kFindingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A marker file of `head`, then `fill` repeated `fillSize` times, then
// `tail`, written in pieces so that the test itself never holds it whole.
struct MarkerCase {
    const char *name;
    std::string head;
    char fill;
    std::size_t fillSize;
    std::string tail;
    // "R x y;" for every marker added, in order.
    std::string markers;
    const char *message = nullptr;
};

void PrintTo(const MarkerCase &c, std::ostream *out) { *out << c.name; }

class HostileMarkerFile : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(HostileMarkerFile, AddsItsMarkersOrStopsWithItsMessage)
{
    const MarkerCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch / "hostile.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << c.head;
        const std::string piece(1 << 20, c.fill);
        for (std::size_t left = c.fillSize; left > 0;) {
            const std::size_t n = std::min(left, piece.size());
            out.write(piece.data(), std::streamsize(n));
            left -= n;
        }
        out << c.tail;
    }
    MarkerStore store;
    store.SetBounds(1000, 1000);
    const long before = PeakResidentMegabytes();
    const std::string message = MessageOf([&] { ImportMarkers(path, store); });
    // The reader holds one buffer, however long a line is.
    EXPECT_LE(PeakResidentMegabytes() - before, 16);
    EXPECT_EQ(message, c.message ? c.message : "");
    std::string markers;
    for (const Marker &m : store.Markers())
        markers +=
            ClassLetter(m.markerClass) + (' ' + std::to_string(m.CentreX())) + ' ' + std::to_string(m.CentreY()) + ';';
    EXPECT_EQ(markers, c.markers);
}

constexpr std::size_t k100MB = 100u << 20;
const char *const kBadNumber = "Invalid numeric input";

const MarkerCase kMarkerCases[] = {
    {"HundredMegabyteCommentWithoutLineEnd", "; ", 'x', k100MB, "", ""},
    {"HundredMegabyteMarkerLineWithoutLineEnd", "R 5 6 ", 'x', k100MB, "", "R 5 6;"},
    {"HundredMegabyteCommentThenAMarker", "; ", '\t', k100MB, "\r\nG 7 8\r\n", "G 7 8;"},
    {"HundredMegabyteRunOfBlanksBeforeTheNumber", "B", ' ', k100MB, "9 10", "B 9 10;"},
    {"HundredMegabyteNumber", "R ", '1', k100MB, "", "", kBadNumber},
    {"NulAsFirstByteSkipsTheLine", std::string("\0R 1 1\r\nG 2 2\r\n", 14), '\0', 0, "", "G 2 2;"},
    {"NulSplitsANumber",
     std::string("R 12\0"
                 "34 9\r\n",
                 11),
     '\0', 0, "", "R 12 34;"},
    {"OnlyNulBytes", "", '\0', 100000, "", ""},
    {"NulBytesBetweenLetterAndNumbers", "K", '\0', 100000, "3 4", "K 3 4;"},
    {"HundredDigitNumber", "R ", '7', 100, " 5\r\n", "", kBadNumber},
    {"ThirtyTwoZerosThenSeven", "R ", '0', 32, "7 9\r\n", "R 0 7;"},
    {"LongHexPrefixRun", "R 0x", '0', 30, "7 9\r\n", "R 0 7;"},
    {"ThirtyThreeCharacterHexIsSplit", "R $", 'F', 32, " 1\r\n", "", kBadNumber},
    {"CtrlZInsideANumber",
     "R 12\x1a"
     "34 5\r\nG 1 1\r\n",
     '\0', 0, "", "R 12 0;"},
    {"CtrlZAsFirstByte", "\x1aR 1 1\r\n", '\0', 0, "", ""},
    {"CtrlZInsideASkippedLine", "; note \x1a\r\nR 1 1\r\n", '\0', 0, "", ""},
    {"CtrlZAfterTheLetter", "G\x1a 4 4\r\n", '\0', 0, "", "G 0 0;"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileMarkerFile, ::testing::ValuesIn(kMarkerCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
