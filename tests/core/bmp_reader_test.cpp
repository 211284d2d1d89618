/*
 * Checks ReadBmpFile against BMP files built in memory. Small functions fill a BmpFile, Pack or a
 * literal byte list gives its pixel data, and Bytes() turns it into a file that a test writes to a
 * scratch folder and reads back. Good files are compared with rows written out by hand, top row
 * first; broken ones must fail with an exact message. The tests at the end compare RLE with plain
 * data, bound the memory taken by vast pictures and try paths that cannot be opened.
 */
#include "picture_files/bmp_reader.h"

#include "base/error.h"
#include "bmp_file_builder.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

using Rows = std::vector<std::vector<Rgb>>;
using Values = std::vector<std::vector<std::uint32_t>>;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kTeal{16, 32, 48};

// Packs pixel values (palette indices, 16- or 32-bit pixels, or 0xRRGGBB for
// 24 bits) given top row first into BMP rows: bottom row first unless
// `topDown`, each padded to 4 bytes.
std::string Pack(int bits, const Values &topFirst, bool topDown = false)
{
    std::string data;
    for (std::size_t i = 0; i < topFirst.size(); ++i) {
        const auto &row = topDown ? topFirst[i] : topFirst[topFirst.size() - 1 - i];
        std::string bytes;
        unsigned accumulator = 0;
        int filled = 0;
        for (std::uint32_t v : row) {
            if (bits < 8) {
                // The first pixel ends up in the highest bits. Each value must fit in `bits`, or
                // it would spill into the index before it.
                accumulator = (accumulator << bits) | v;
                filled += bits;
                // Equality is enough because 1, 2 and 4 all divide 8, so a byte fills exactly.
                if (filled == 8) {
                    bytes += char(accumulator);
                    accumulator = 0;
                    filled = 0;
                }
            } else if (bits == 8) {
                bytes += char(v);
            } else if (bits == 16) {
                Put16(bytes, v);
            } else if (bits == 24) {
                bytes += char(v & 0xFF);
                bytes += char((v >> 8) & 0xFF);
                bytes += char(v >> 16);
            } else {
                Put32(bytes, v);
            }
        }
        // A last part byte is moved up to the high end: 1, 0, 1 at one bit gives 101, shifted by 5
        // to 0xA0.
        if (filled)
            bytes += char(accumulator << (8 - filled));
        // Rounds up to a multiple of 4: three 24-bit pixels take 9 bytes and become 12, while 8
        // stay 8.
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        data += bytes;
    }
    return data;
}

struct ReadCase {
    const char *name;
    std::string file;
    Rows expected;
    int bitsPerPixel;
};

// GoogleTest finds this by the argument's type and prints the name for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.name; }

class ReadBmp : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBmp, GivesThePicturePixelForPixel)
{
    const ReadCase &c = GetParam();
    ScratchFolder scratch;
    const Picture picture = ReadBmpFile(scratch.Write("picture.bmp", c.file));
    EXPECT_EQ(Describe(picture.pixels), Describe(c.expected));
    EXPECT_EQ(picture.bitsPerPixel, c.bitsPerPixel);
}

// coloursUsed stays 0, which in BMP means a full table of 2 to the power of `bits` entries, here
// two. The rows pack to 0xA0 and 0x60, each with three bytes of padding, the lower row stored
// first.
BmpFile Bits1(std::uint32_t headerSize)
{
    BmpFile f;
    f.headerSize = headerSize;
    f.width = 3;
    f.height = 2;
    f.bits = 1;
    f.table = {kBlack, kWhite};
    f.data = Pack(1, {{1, 0, 1}, {0, 1, 1}});
    return f;
}
const Rows kBits1 = {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kWhite}};

BmpFile Bits4()
{
    BmpFile f;
    f.width = 5;
    f.height = 2;
    f.bits = 4;
    f.table = Greys(16);
    f.data = Pack(4, {{0, 1, 2, 3, 15}, {4, 5, 6, 7, 8}});
    return f;
}
const Rows kBits4 = {{Grey(0), Grey(1), Grey(2), Grey(3), Grey(15)}, {Grey(4), Grey(5), Grey(6), Grey(7), Grey(8)}};

BmpFile Bits8(std::uint32_t headerSize)
{
    BmpFile f;
    f.headerSize = headerSize;
    f.width = 3;
    f.height = 2;
    f.bits = 8;
    f.table = Greys(256);
    f.data = Pack(8, {{0, 128, 255}, {1, 2, 3}});
    return f;
}
const Rows kBits8 = {{Grey(0), Grey(128), Grey(255)}, {Grey(1), Grey(2), Grey(3)}};

// Three entries are stored, and the indices 3, 200 and 255 must all fall back to entry 0. That
// entry is teal, not black, so a reader that left such pixels black would fail.
BmpFile ShortPalette()
{
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.bits = 8;
    f.coloursUsed = 3;
    f.table = {kTeal, kRed, kGreen};
    f.data = Pack(8, {{0, 1, 2}, {3, 200, 255}});
    return f;
}

// A picture of 16 or 32 bits a pixel, a row of it for each row of `values`, top first.
BmpFile BitFields(std::uint32_t bits, std::uint32_t headerSize, std::uint32_t compression,
                  std::vector<std::uint32_t> masks, const Values &values)
{
    BmpFile f;
    f.headerSize = headerSize;
    f.width = std::int64_t(values.front().size());
    f.height = std::int64_t(values.size());
    f.bits = bits;
    f.compression = compression;
    f.masks = std::move(masks);
    f.data = Pack(int(bits), values);
    return f;
}
// Five bits widen to eight: 31 becomes 255, 1 becomes 8 and 16 becomes 132, which is 16 * 255 / 31
// rounded. 0x0421 holds 1 in each field and 0x4210 holds 16; 0x8000 sets just the bit no field
// uses, so it is black.
const Values k555Values = {{0x7FFF, 0x7C00, 0x03E0, 0x001F}, {0x0421, 0x8000, 0, 0x4210}};
const Rows k555 = {{kWhite, kRed, kGreen, kBlue}, {{8, 8, 8}, kBlack, kBlack, {132, 132, 132}}};
const std::vector<std::uint32_t> k565Masks = {0xF800, 0x07E0, 0x001F};
// Green has six bits here: 0x8410 holds 16, 32 and 16, and 32 * 255 / 63 rounds to 130 beside 132
// for the others. 0x0020 is the smallest green, 4.
const Values k565Values = {{0xF800, 0x07E0, 0x001F, 0xFFFF}, {0x0841, 0, 0x8410, 0x0020}};
const Rows k565 = {{kRed, kGreen, kBlue, kWhite}, {{8, 8, 8}, kBlack, {132, 130, 132}, {0, 4, 0}}};

BmpFile Bits24(std::uint32_t headerSize, bool topDown)
{
    BmpFile f;
    f.headerSize = headerSize;
    f.width = 3;
    // A negative height marks rows stored top first; the same flag goes to Pack, since header and
    // data must agree.
    f.height = topDown ? -2 : 2;
    f.data = Pack(24, {{0xFF0000, 0x00FF00, 0x0000FF}, {0x102030, 0xFFFFFF, 0x000000}}, topDown);
    return f;
}
const Rows kBits24 = {{kRed, kGreen, kBlue}, {kTeal, kWhite, kBlack}};

BmpFile Rle8(bool topDown)
{
    BmpFile f;
    f.width = 5;
    // The codes are the same for both directions: the first line they describe is the bottom row,
    // or the top one when the height is negative, so the top-down case expects the rows of kRle8
    // in reverse.
    f.height = topDown ? -3 : 3;
    f.bits = 8;
    f.compression = kRle8Code;
    // Grey(0) is {0, 255, 0} and not black, so a pixel the data skips can be told from one of
    // index 0.
    f.table = Greys(256);
    f.data = Bytes({
        2, 1, 0, 3, 5, 6, 7, 0, 0, 0, // a run, an absolute run with its pad byte, end of line
        1, 9, 0, 0,                   // one pixel, end of line
        0, 2, 2, 0, 3, 4, 0, 1,       // a delta right, a run, end of bitmap
        9, 9,                         // never read
    });
    return f;
}
// Pixels the data skips stay black.
const Rows kRle8 = {{kBlack, kBlack, Grey(4), Grey(4), Grey(4)},
                    {Grey(9), kBlack, kBlack, kBlack, kBlack},
                    {Grey(1), Grey(1), Grey(5), Grey(6), Grey(7)}};

BmpFile Rle4()
{
    BmpFile f;
    f.width = 8;
    f.height = 2;
    f.bits = 4;
    f.compression = kRle4Code;
    f.table = Greys(16);
    // The run of five ends on 1, the delta skips column 5, 15 lands in column 6 and column 7 is
    // never set. The two absolute runs then fill the upper row, 3 + 5 = 8 pixels.
    f.data = Bytes({
        5, 0x12, 0,    2,    1,    0, 1, 0xF0, 0, 0, // alternating run, delta, one pixel, end of line
        0, 3,    0x34, 0x50,                         // absolute run of 3 in 2 bytes, no pad
        0, 5,    0x67, 0x89, 0xA0, 0,                // absolute run of 5 in 3 bytes and a pad byte
        0, 1,
    });
    return f;
}
const Rows kRle4 = {{Grey(3), Grey(4), Grey(5), Grey(6), Grey(7), Grey(8), Grey(9), Grey(10)},
                    {Grey(1), Grey(2), Grey(1), Grey(2), Grey(1), kBlack, Grey(15), kBlack}};

// RLE data is taken only as far as the uncompressed size when the header
// gives no image size.
BmpFile Rle4WithoutImageSize()
{
    BmpFile f = Rle4();
    // Eight pixels of 4 bits make rows of 4 bytes, so two rows allow 8 bytes of data. These end
    // right after 1, 0xF0: the bottom row is whole and the top row stays black.
    f.imageSize = 0;
    return f;
}

BmpFile RleClipped()
{
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.bits = 8;
    f.compression = kRle8Code;
    f.table = Greys(256);
    f.data = Bytes({
        5, 7, 0,   4, 1, 2, 3, 4, 0, 0, // runs past the row's end are cut, not wrapped
        0, 2, 200, 0, 2, 3,             // a delta far right: the run after it is lost
        0, 2, 0,   9, 2, 4,             // a delta below the picture ends the data
    });
    return f;
}

BmpFile Rle8DeltaAcrossRows()
{
    BmpFile f;
    f.width = 3;
    f.height = 3;
    f.bits = 8;
    f.compression = kRle8Code;
    f.table = Greys(256);
    // The delta moves 1 right and 2 rows on, from column 1 of the bottom row to column 2 of the
    // top one. No end code follows; the data just stops.
    f.data = Bytes({1, 1, 0, 2, 1, 2, 1, 2});
    return f;
}

BmpFile Truncated(std::uint32_t bits, std::vector<Rgb> table, std::size_t keep)
{
    BmpFile f;
    f.width = 2;
    f.height = 4;
    f.bits = bits;
    f.table = std::move(table);
    // A row of two 24-bit pixels takes 8 bytes with its padding, so keeping 11 leaves the bottom
    // row and one pixel of the next. At 8 bits a row takes 4 bytes, and keeping 5 leaves the same.
    // Missing pixels are black at 24 bits and entry 0 at 8.
    f.data = Pack(int(bits), {{1, 1}, {1, 1}, {2, 3}, {4, 5}}).substr(0, keep);
    return f;
}

// The gap is filled with 0x55, which would show in the pixels if read as data. An offset of 64
// passes 54 header bytes and a gap of 10; with 0, the pixels are taken from right after the
// header.
BmpFile WithOffset(std::size_t gap, std::int64_t offset)
{
    BmpFile f = Bits24(40, false);
    f.gap = gap;
    f.dataOffset = offset;
    return f;
}

BmpFile ImageSizeOneRow()
{
    BmpFile f = Bits24(40, false);
    // One padded row of 3 pixels is 12 bytes; the data holds 24, so the upper row must stay black
    // although its bytes are there.
    f.imageSize = 12;
    return f;
}

BmpFile TableWithBits24()
{
    BmpFile f = Bits24(40, false);
    f.coloursUsed = 2;
    f.table = {kRed, kRed};
    return f;
}

// The cases are built in the order of the file, so the rows and masks they use must be defined
// above. Ten-bit fields keep their top eight bits: 512 becomes 128 and 4 becomes 1. RLE cases
// expect 32 bits per pixel, not the 4 or 8 in their header.
const ReadCase kReadCases[] = {
    {"Core12Bits1", Bits1(12).Bytes(), kBits1, 1},
    {"Info40Bits1", Bits1(40).Bytes(), kBits1, 1},
    {"Info40Bits4OddWidth", Bits4().Bytes(), kBits4, 4},
    {"Core12Bits8", Bits8(12).Bytes(), kBits8, 8},
    {"Info40Bits8", Bits8(40).Bytes(), kBits8, 8},
    {"V5HeaderBits8", Bits8(124).Bytes(), kBits8, 8},
    {"Header64Bytes", Bits8(64).Bytes(), kBits8, 8},
    {"ShortPaletteIndexBeyondIsEntry0", ShortPalette().Bytes(), {{kTeal, kRed, kGreen}, {kTeal, kTeal, kTeal}}, 8},
    {"Bits16WithoutMasksIs555", BitFields(16, 40, kRgb, {}, k555Values).Bytes(), k555, 16},
    {"Bits16MasksInfo40Is565", BitFields(16, 40, kBitFields, k565Masks, k565Values).Bytes(), k565, 16},
    {"Bits16MasksV4HeaderIs565", BitFields(16, 108, kBitFields, k565Masks, k565Values).Bytes(), k565, 16},
    {"Bits16MasksIgnoredWithoutBitFields", BitFields(16, 108, kRgb, k565Masks, k555Values).Bytes(), k555, 16},
    {"Core12Bits24", Bits24(12, false).Bytes(), kBits24, 24},
    {"Bits24BottomUp", Bits24(40, false).Bytes(), kBits24, 24},
    {"Bits24TopDown", Bits24(40, true).Bytes(), kBits24, 24},
    {"Bits24V4Header", Bits24(108, false).Bytes(), kBits24, 24},
    {"Bits32LosesFourthByte", BitFields(32, 40, kRgb, {}, {{0xFFFF0000, 0x80102030}}).Bytes(), {{kRed, kTeal}}, 32},
    {"Bits32MasksInfo40",
     BitFields(32, 40, kBitFields, {0xFF, 0xFF00, 0xFF0000}, {{0x00302010, 0xFF0000FF}}).Bytes(),
     {{kTeal, kRed}},
     32},
    {"Bits32MasksV5Header",
     BitFields(32, 124, kBitFields, {0xFF, 0xFF00, 0xFF0000}, {{0x00302010, 0xFF0000FF}}).Bytes(),
     {{kTeal, kRed}},
     32},
    {"Bits32TenBitMasksKeepTopBits",
     BitFields(32, 40, kBitFields, {0x3FF00000, 0x000FFC00, 0x000003FF}, {{(1023u << 20) | (512u << 10) | 4u, 0}})
         .Bytes(),
     {{{255, 128, 1}, kBlack}},
     32},
    {"Bits32ZeroMaskGivesZero",
     BitFields(32, 40, kBitFields, {0xFF0000, 0, 0xFF}, {{0x00ABCDEF, 0}}).Bytes(),
     {{{0xAB, 0, 0xEF}, kBlack}},
     32},
    {"Bits32OverlappingMasks",
     BitFields(32, 40, kBitFields, {0xFF00, 0xFF00, 0xFF}, {{0x00ABCDEF, 0}}).Bytes(),
     {{{0xCD, 0xCD, 0xEF}, kBlack}},
     32},
    {"Rle8BottomUp", Rle8(false).Bytes(), kRle8, 32},
    {"Rle8TopDown", Rle8(true).Bytes(), {kRle8[2], kRle8[1], kRle8[0]}, 32},
    {"Rle4", Rle4().Bytes(), kRle4, 32},
    {"Rle4WithoutImageSizeTakesRowSizeTimesRows",
     Rle4WithoutImageSize().Bytes(),
     {std::vector<Rgb>(8, kBlack), kRle4[1]},
     32},
    {"RleClipsRunsAndDeltas", RleClipped().Bytes(), {{kBlack, kBlack, kBlack}, {Grey(7), Grey(7), Grey(7)}}, 32},
    {"Rle8DeltaAcrossRows",
     Rle8DeltaAcrossRows().Bytes(),
     {{kBlack, kBlack, Grey(2)}, {kBlack, kBlack, kBlack}, {Grey(1), kBlack, kBlack}},
     32},
    {"TruncatedBits24MissingPixelsBlack",
     Truncated(24, {}, 11).Bytes(),
     {{kBlack, kBlack}, {kBlack, kBlack}, {{0, 0, 2}, kBlack}, {{0, 0, 4}, {0, 0, 5}}},
     24},
    {"TruncatedBits8MissingPixelsEntry0",
     Truncated(8, Greys(256), 5).Bytes(),
     {{Grey(0), Grey(0)}, {Grey(0), Grey(0)}, {Grey(2), Grey(0)}, {Grey(4), Grey(5)}},
     8},
    {"ImageSizeLimitsTheData", ImageSizeOneRow().Bytes(), {{kBlack, kBlack, kBlack}, kBits24[1]}, 24},
    {"DataOffsetSkipsAGap", WithOffset(10, 14 + 40 + 10).Bytes(), kBits24, 24},
    {"DataOffsetIntoHeaderIsIgnored", WithOffset(0, 0).Bytes(), kBits24, 24},
    {"DataOffsetPastTheEnd", WithOffset(0, 5000).Bytes(), {{kBlack, kBlack, kBlack}, {kBlack, kBlack, kBlack}}, 24},
    {"TableWithBits24IsNotUsed", TableWithBits24().Bytes(), kBits24, 24},
    {"ZeroByteFileIsEmpty", "", {}, 24},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadBmp, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadBmpFile, Rle8ReadsLikeTheSamePictureUncompressed)
{
    const Values values = {{3, 3, 3, 3}, {1, 2, 2, 2}, {7, 7, 8, 9}};
    BmpFile plain;
    plain.width = 4;
    plain.height = 3;
    plain.bits = 8;
    plain.table = Greys(256);
    plain.data = Pack(8, values);
    BmpFile rle = plain;
    rle.compression = kRle8Code;
    // Coded bottom row first, like the plain data: 7 7 8 9, then 1 2 2 2, then 3 3 3 3.
    rle.data = Bytes({2, 7, 1, 8, 1, 9, 0, 0, 1, 1, 3, 2, 0, 0, 4, 3, 0, 1});

    ScratchFolder scratch;
    const Picture expected = ReadBmpFile(scratch.Write("plain.bmp", plain.Bytes()));
    const Picture decoded = ReadBmpFile(scratch.Write("rle.bmp", rle.Bytes()));
    EXPECT_EQ(Describe(decoded.pixels), Describe(expected.pixels));
}

TEST(ReadBmpFile, ConvertTo24BitKeepsThePixels)
{
    ScratchFolder scratch;
    Picture picture = ReadBmpFile(scratch.Write("one.bmp", Bits1(40).Bytes()));
    const Raster raster = ConvertTo24Bit(std::move(picture));
    EXPECT_EQ(Describe(raster), Describe(kBits1));
}

struct BrokenCase {
    const char *name;
    std::string file;
    const char *message;
};

void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.name; }

class ReadBrokenBmp : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ReadBrokenBmp, FailsWithItsMessage)
{
    const BrokenCase &c = GetParam();
    ScratchFolder scratch;
    const std::string path = scratch.Write("broken.bmp", c.file);
    EXPECT_EQ(MessageOf([&] { ReadBmpFile(path); }), c.message);
}

// Works on its own copy and before Bytes() runs, so the lengths and offset in the file follow from
// the changed fields.
BmpFile With(BmpFile f, auto change)
{
    change(f);
    return f;
}

// The first is for fields that are not allowed or claim far more than the file holds, the second
// for a file that ends before its headers, masks or colour table do. Missing pixels alone are no
// error in a small picture.
const char *const kInvalid = "Bitmap image is not valid";
const char *const kReadError = "Stream read error";

// Sizes count from the start of the file: 14 bytes of file header, an info header up to 54, then
// masks up to 66 or the table. Cutting at 60 thus ends inside the second mask.
std::string Cut(const std::string &bytes, std::size_t size) { return bytes.substr(0, size); }

// Overwrites the info header's size field, so that it no longer fits the file.
std::string WithHeaderSize(std::string bytes, const char (&size)[5])
{
    // The size field is the first four bytes after the 14-byte file header. The length 4 is given
    // because the literal may hold zeros and ends in one more. A0 0F 00 00 reads as 4000, more
    // than the 78 bytes of the file.
    bytes.replace(14, 4, size, 4);
    return bytes;
}

// A tiny file that claims a vast picture, of a size allowed in itself.
BmpFile Claiming(std::int64_t width, std::int64_t height, std::uint32_t compression = kRgb, std::uint32_t bits = 24)
{
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bits = bits;
    f.compression = compression;
    f.data = "\x01\x02\x03\x04\x05\x06";
    // A complete two-entry table keeps these files from failing for a short table, which would
    // give the other message.
    if (bits <= 8) {
        f.coloursUsed = 2;
        f.table = {kBlack, kWhite};
    }
    return f;
}

// INT_MIN is the one height whose positive counterpart does not fit in 32 bits. Even at one bit a
// pixel, 30000 by 30000 takes rows of 3752 bytes, 112 MB in all, against a file of 68 bytes.
const BrokenCase kBrokenCases[] = {
    {"OneByte", "B", kReadError},
    {"ThirteenBytes", "BM23456789012", kReadError},
    {"EndsAfterFileHeader", Cut(Bits24(40, false).Bytes(), 14), kReadError},
    {"EndsInsideHeaderSize", Cut(Bits24(40, false).Bytes(), 16), kReadError},
    {"EndsInsideInfoHeader", Cut(Bits24(40, false).Bytes(), 30), kReadError},
    {"EndsInsideCoreHeader", Cut(Bits24(12, false).Bytes(), 20), kReadError},
    {"HeaderSizePastTheEnd", WithHeaderSize(Bits24(40, false).Bytes(), "\xA0\x0F\0\0"), kReadError},
    {"HeaderSizeHuge", WithHeaderSize(Bits24(40, false).Bytes(), "\xFF\xFF\xFF\xFF"), kReadError},
    {"EndsInsideMasks", Cut(BitFields(16, 40, kBitFields, k565Masks, k565Values).Bytes(), 60), kReadError},
    {"EndsInsideColourTable", Cut(Bits8(40).Bytes(), 14 + 40 + 100), kReadError},
    {"EndsInsideCoreColourTable", Cut(Bits8(12).Bytes(), 14 + 12 + 100), kReadError},
    {"NoSignature", "XM" + Bits24(40, false).Bytes().substr(2), kInvalid},
    {"JpegFile", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20), kInvalid},
    {"HeaderSize20", With(Bits24(40, false), [](BmpFile &f) { f.headerSize = 20; }).Bytes(), kInvalid},
    {"HeaderSizeZero", With(Bits24(40, false), [](BmpFile &f) { f.headerSize = 0; }).Bytes(), kInvalid},
    {"TwoPlanes", With(Bits24(40, false), [](BmpFile &f) { f.planes = 2; }).Bytes(), kInvalid},
    {"ZeroPlanesCore", With(Bits24(12, false), [](BmpFile &f) { f.planes = 0; }).Bytes(), kInvalid},
    {"Bits2", With(Bits24(40, false), [](BmpFile &f) { f.bits = 2; }).Bytes(), kInvalid},
    {"Bits0", With(Bits24(40, false), [](BmpFile &f) { f.bits = 0; }).Bytes(), kInvalid},
    {"Bits64", With(Bits24(40, false), [](BmpFile &f) { f.bits = 64; }).Bytes(), kInvalid},
    {"JpegCompression", With(Bits24(40, false), [](BmpFile &f) { f.compression = 4; }).Bytes(), kInvalid},
    {"PngCompression", With(Bits24(40, false), [](BmpFile &f) { f.compression = 5; }).Bytes(), kInvalid},
    {"AlphaBitFields", With(Bits24(40, false), [](BmpFile &f) { f.compression = 6; }).Bytes(), kInvalid},
    {"Rle8AtFourBits", With(Bits4(), [](BmpFile &f) { f.compression = kRle8Code; }).Bytes(), kInvalid},
    {"Rle4AtEightBits", With(Bits8(40), [](BmpFile &f) { f.compression = kRle4Code; }).Bytes(), kInvalid},
    {"BitFieldsAt24Bits", With(Bits24(40, false), [](BmpFile &f) { f.compression = kBitFields; }).Bytes(), kInvalid},
    {"ZeroWidth", With(Bits24(40, false), [](BmpFile &f) { f.width = 0; }).Bytes(), kInvalid},
    {"ZeroHeight", With(Bits24(40, false), [](BmpFile &f) { f.height = 0; }).Bytes(), kInvalid},
    {"ZeroWidthCore", With(Bits24(12, false), [](BmpFile &f) { f.width = 0; }).Bytes(), kInvalid},
    {"NegativeWidth", With(Bits24(40, false), [](BmpFile &f) { f.width = -3; }).Bytes(), kInvalid},
    {"HeightIntMin", With(Bits24(40, false), [](BmpFile &f) { f.height = INT_MIN; }).Bytes(), kInvalid},
    {"WidthIntMax", With(Bits24(40, false), [](BmpFile &f) { f.width = INT_MAX; }).Bytes(), kInvalid},
    {"WidthOverLimit", With(Bits24(40, false), [](BmpFile &f) { f.width = (1 << 20) + 1; }).Bytes(), kInvalid},
    {"TooManyColours", With(Bits8(40), [](BmpFile &f) { f.coloursUsed = 257; }).Bytes(), kInvalid},
    {"HugeClaimInTinyFile", Claiming(100000, 100000).Bytes(), kInvalid},
    {"LargeClaimInTinyFile", Claiming(30000, 30000).Bytes(), kInvalid},
    {"LargeTopDownClaimInTinyFile", Claiming(30000, -30000).Bytes(), kInvalid},
    {"LargeOneBitClaimInTinyFile", Claiming(30000, 30000, kRgb, 1).Bytes(), kInvalid},
    {"LargeRleClaimInTinyFile", Claiming(30000, 30000, kRle8Code, 8).Bytes(), kInvalid},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadBrokenBmp, ::testing::ValuesIn(kBrokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadBmpFile, RefusesAVastClaimBeforeAllocatingIt)
{
    // 30000 x 30000 pixels would take 2.7 GB; the peak must not move by more
    // than a small fraction of that.
    ScratchFolder scratch;
    const std::string path = scratch.Write("vast.bmp", Claiming(30000, 30000).Bytes());
    ASSERT_EQ(Slurp(path).size(), 60u);
    const long before = PeakResidentKilobytes();
    EXPECT_THROW(ReadBmpFile(path), Error);
    // The peak never falls, so the difference is what this call added to it: it must stay under 64
    // MB for a claim of 2.7 GB.
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
}

TEST(ReadBmpFile, WholePictureBeyondTheCapsIsOutOfResources)
{
    // 40000 x 30000 pixels of 24 bits: 3.6 GB of pixel data, all present.
    // The file is sparse, so that the test needs neither the memory nor the disk.
    BmpFile f;
    f.width = 40000;
    f.height = 30000;
    const std::string headers = f.Bytes();
    ScratchFolder scratch;
    const std::string path = scratch.Write("beyond.bmp", headers);
    // 40000 * 3 is a multiple of 4, so the rows need no padding. The product, 3.6 billion, does
    // not fit in 32 signed bits, hence off_t.
    const off_t pixelBytes = off_t(f.width) * 3 * off_t(f.height);
    ASSERT_EQ(::truncate(path.c_str(), off_t(headers.size()) + pixelBytes), 0);
    const long before = PeakResidentKilobytes();
    // The data is all there, so the file must fail for its size, not as a false claim.
    EXPECT_EQ(MessageOf([&] { ReadBmpFile(path); }), "Out of system resources");
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
}

TEST(ReadBmpFile, MissingFileCannotBeOpened)
{
    ScratchFolder scratch;
    const std::string path = scratch / "missing.bmp";
    EXPECT_EQ(MessageOf([&] { ReadBmpFile(path); }), "Cannot open file " + path);
}

TEST(ReadBmpFile, FolderCannotBeOpened)
{
    ScratchFolder scratch;
    const std::string path = scratch / "";
    // On Linux a folder can be opened for reading and fails only when read, yet the message must
    // be that of a file that cannot be opened.
    EXPECT_EQ(MessageOf([&] { ReadBmpFile(path); }), "Cannot open file " + path);
}

} // namespace
