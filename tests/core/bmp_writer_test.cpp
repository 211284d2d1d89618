/*
 * Writes pictures as BMP files into a scratch folder, reads the bytes back and checks them against
 * the format and the source picture. LittleEndian, StrideOf and CountWrongBytes work out the
 * layout here in the test, so a slip in the writer's own arithmetic shows. CountWrongBytes does
 * not check the length of the file, so the tests assert the size before they call it. Other row
 * sources record what was asked for or fail halfway, to check the order of reading and what a
 * failed save leaves on disk.
 */
#include "export/bmp_writer.h"

#include "write_fault_targets.h"

#include <sys/stat.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Starts at the highest byte and shifts the lower ones in below it, so the bytes 2C 01 give 0x01
// << 8 | 0x2C = 300. The result has room for 4 bytes. at() throws on a file too short for the
// field, which fails the test instead of reading past the end.
std::uint32_t LittleEndian(const std::string &bytes, std::size_t offset, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(offset + i));
    return value;
}

// Rounds a row up to whole 32-bit words and gives bytes. One pixel of 24 bits is (24 + 31) / 32 =
// 1 word, 4 bytes; 17 pixels are 439 / 32 = 13 words, 52 bytes for 51 of colour; width 0 gives 0.
std::size_t StrideOf(int width, int bits) { return (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4; }

// Counts the pixel bytes and padding bytes of a BMP that differ from what
// `picture` should give, reading the rows bottom first.
int CountWrongBytes(const std::string &bmp, const Raster &picture, int bits)
{
    const std::size_t stride = StrideOf(picture.width(), bits);
    const std::size_t bytesPerPixel = std::size_t(bits) / 8;
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // The picture's last row comes right after the 54 header bytes, so y = height - 1 lands at
        // offset 54 and y = 0 at the end.
        const std::size_t row = 54 + std::size_t(picture.height() - 1 - y) * stride;
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t p = row + std::size_t(x) * bytesPerPixel;
            const Rgb c = picture.Pixel(x, y);
            // Stored as blue, green, red. The cast matters where char is signed: a stored 200
            // would otherwise compare as -56.
            wrong += std::uint8_t(bmp[p]) != c.b;
            wrong += std::uint8_t(bmp[p + 1]) != c.g;
            wrong += std::uint8_t(bmp[p + 2]) != c.r;
        }
        // At 24 bits the bytes between the colours and the stride are padding and must be zero; at
        // 32 bits this loop does not run, and the fourth byte of each pixel is checked below
        // instead.
        for (std::size_t i = std::size_t(picture.width()) * 3; bits == 24 && i < stride; ++i)
            wrong += bmp[row + i] != 0;
        for (int x = 0; bits == 32 && x < picture.width(); ++x)
            wrong += bmp[row + std::size_t(x) * 4 + 3] != 0;
    }
    return wrong;
}

struct RoundTripCase {
    const char *name;
    int width;
    int height;
    int bits;
};

// GoogleTest finds this through the type's namespace and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const RoundTripCase &c, std::ostream *out) { *out << c.name; }

class BmpRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(BmpRoundTrip, StoresEveryPixelExactlyBottomRowFirst)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    const Raster picture = NoisyPicture(c.width, c.height);
    WriteBmpFile(RasterRows(picture), folder / "p.bmp", c.bits);

    const std::string bmp = Slurp(folder / "p.bmp");
    // Has to stop the test, since CountWrongBytes indexes by the expected size. No columns give a
    // stride of 0 and no rows give nothing to store, so both leave a file of 54 bytes.
    ASSERT_EQ(bmp.size(), 54 + StrideOf(c.width, c.bits) * std::size_t(c.height));
    EXPECT_EQ(LittleEndian(bmp, 18, 4), std::uint32_t(c.width));
    EXPECT_EQ(LittleEndian(bmp, 22, 4), std::uint32_t(c.height));
    EXPECT_EQ(LittleEndian(bmp, 28, 2), std::uint32_t(c.bits));
    EXPECT_EQ(CountWrongBytes(bmp, picture, c.bits), 0);
}

// Widths 1 to 4 at 24 bits need 1, 2, 3 and 0 padding bytes. Heights 128 and 130 are two full
// bands of 64 rows, and two with 2 rows left over.
const RoundTripCase kRoundTripCases[] = {
    {"OnePixel24", 1, 1, 24},
    {"OneWide24", 1, 5, 24},
    {"TwoWide24", 2, 3, 24},
    {"ThreeWide24", 3, 4, 24},
    {"FourWideNoPadding24", 4, 2, 24},
    {"OddSize24", 17, 9, 24},
    {"ExactlyTwoBands24", 5, 128, 24},
    {"AcrossBands24", 37, 130, 24},
    {"NoPixels24", 0, 0, 24},
    {"NoColumns24", 0, 5, 24},
    {"NoRows24", 5, 0, 24},
    {"OnePixel32", 1, 1, 32},
    {"OddSize32", 3, 5, 32},
    {"AcrossBands32", 37, 130, 32},
};

INSTANTIATE_TEST_SUITE_P(Pictures, BmpRoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct HeaderCase {
    const char *name;
    int bits;
    std::size_t offset;
    std::size_t size;
    std::uint32_t value;
};

void PrintTo(const HeaderCase &c, std::ostream *out) { *out << c.name; }

class BmpHeader : public ::testing::TestWithParam<HeaderCase> {};

// 300 x 260 makes every size field span more than one byte.
TEST_P(BmpHeader, HoldsTheField)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    const Raster picture(300, 260, kGrey);
    WriteBmpFile(RasterRows(picture), folder / "h.bmp", c.bits);
    EXPECT_EQ(LittleEndian(Slurp(folder / "h.bmp"), c.offset, c.size), c.value);
}

// The sizes follow from the stride: 300 pixels take 900 bytes at 24 bits and 1200 at 32, both
// multiples of 4 already, so the first file has 54 + 900 * 260 = 234054 bytes. The signature is
// read as a number, hence M in the upper byte.
const HeaderCase kHeaderCases[] = {
    {"Signature", 24, 0, 2, 'B' | 'M' << 8},   {"FileSize24", 24, 2, 4, 54 + 900 * 260},
    {"FileSize32", 32, 2, 4, 54 + 1200 * 260}, {"FirstReserved", 24, 6, 2, 0},
    {"SecondReserved", 24, 8, 2, 0},           {"PixelOffset", 24, 10, 4, 54},
    {"InfoHeaderSize", 24, 14, 4, 40},         {"Width", 24, 18, 4, 300},
    {"HeightPositive", 24, 22, 4, 260},        {"Planes", 24, 26, 2, 1},
    {"BitsPerPixel24", 24, 28, 2, 24},         {"BitsPerPixel32", 32, 28, 2, 32},
    {"NoCompression", 32, 30, 4, 0},           {"ImageSize24", 24, 34, 4, 900 * 260},
    {"ImageSize32", 32, 34, 4, 1200 * 260},    {"HorizontalDensity", 24, 38, 4, 0},
    {"VerticalDensity", 24, 42, 4, 0},         {"ColoursUsed", 24, 46, 4, 0},
    {"ImportantColours", 24, 50, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Fields, BmpHeader, ::testing::ValuesIn(kHeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

class BmpOnePixelWide : public ::testing::TestWithParam<int> {};

// Leaves the depth to WriteBmpFile's default, which the checks take to be 24 bits: 3 bytes of
// colour and 1 of padding a row. Heights 63, 64 and 65 lie round a full band.
TEST_P(BmpOnePixelWide, HasRowsOfFourBytes)
{
    const int height = GetParam();
    ScratchFolder folder;
    const Raster picture = NoisyPicture(1, height);
    WriteBmpFile(RasterRows(picture), folder / "w.bmp");
    const std::string bmp = Slurp(folder / "w.bmp");
    ASSERT_EQ(bmp.size(), 54 + 4 * std::size_t(height));
    EXPECT_EQ(LittleEndian(bmp, 34, 4), 4 * std::uint32_t(height));
    EXPECT_EQ(CountWrongBytes(bmp, picture, 24), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, BmpOnePixelWide, ::testing::Values(1, 2, 63, 64, 65, 200),
                         [](const auto &info) { return "Height" + std::to_string(info.param); });

// Remembers which rows were asked for, in order.
class RecordingRows : public RowSource {
public:
    explicit RecordingRows(int height) : height_(height) {}
    int width() const override { return 2; }
    int height() const override { return height_; }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override
    {
        asked.emplace_back(firstRow, rowCount);
        for (int i = 0; i < rowCount; ++i)
            std::fill_n(rgb + std::size_t(i) * stride, 6, std::uint8_t(0));
    }
    mutable std::vector<std::pair<int, int>> asked;

private:
    int height_;
};

TEST(BmpBands, AsksForEachRowOnceInBandsFromTheBottom)
{
    ScratchFolder folder;
    RecordingRows rows(150);
    WriteBmpFile(rows, folder / "b.bmp");
    // Rows count from the top, so the first band is 150 - 64 = 86 to 149, the next starts at 22,
    // and the 22 rows left make a short last band.
    const std::vector<std::pair<int, int>> expected{{86, 64}, {22, 64}, {0, 22}};
    EXPECT_EQ(rows.asked, expected);
}

class BmpFailure : public ::testing::TestWithParam<FaultTargetRow> {};

TEST_P(BmpFailure, RaisesTheUsersMessage)
{
    const FaultTarget target = GetParam().target;
    ScratchFolder folder;
    const FaultyPath faulty(target, folder, "p.bmp");
    if (!faulty.unavailable().empty())
        GTEST_SKIP() << faulty.unavailable();
    // Larger than the tiny file system as a file.
    const Raster picture = OnTinyFileSystem(target) ? NoisyPicture(200, 150) : NoisyPicture(9, 7);
    const std::string expected = PictureFaultMessage(target, faulty.path());
    EXPECT_EQ(faulty.MessageOfSave([&] { WriteBmpFile(RasterRows(picture), faulty.path()); }), expected);
    EXPECT_EQ(faulty.MessageOfSave([&] { WriteBmpFile(RasterRows(picture), faulty.path(), 32); }), expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, BmpFailure, ::testing::ValuesIn(kFaultTargets),
                         [](const auto &info) { return std::string(info.param.name); });

struct SurvivalCase {
    const char *name;
    int bits;
    int failingRow;
};

void PrintTo(const SurvivalCase &c, std::ostream *out) { *out << c.name; }

class BmpFailedSave : public ::testing::TestWithParam<SurvivalCase> {};

// 2000 x 400 is more than the writer buffers, so part of the picture has
// reached the disk when the source fails.
TEST_P(BmpFailedSave, LeavesTheEarlierFileIntactAndNoTemporaryFile)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "p.bmp";
    Spit(path, "the count saved yesterday");
    const Raster picture = NoisyPicture(2000, 400);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { WriteBmpFile(FailingRows(picture, c.failingRow), path, c.bits); }),
              "source failed");
    EXPECT_EQ(Slurp(path), "the count saved yesterday");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.bmp"});
}

// Rows are asked for from the bottom, so row 399 fails in the first band and row 0 in the last.
const SurvivalCase kSurvivalCases[] = {
    {"FirstBand24", 24, 399},
    {"Halfway24", 24, 200},
    {"LastRow24", 24, 0},
    {"Halfway32", 32, 200},
};

INSTANTIATE_TEST_SUITE_P(Sources, BmpFailedSave, ::testing::ValuesIn(kSurvivalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BmpFailedSave, LeavesNoFileWhereThereWasNone)
{
    ScratchFolder folder;
    const Raster picture = NoisyPicture(30, 100);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { WriteBmpFile(FailingRows(picture, 50), folder / "p.bmp"); }),
              "source failed");
    EXPECT_TRUE(folder.Names().empty());
}

TEST(BmpSave, ReplacesAnEarlierFileOfTheSameName)
{
    ScratchFolder folder;
    const std::string path = folder / "p.bmp";
    // Longer than the new file of 54 + 320 = 374 bytes, so a save that wrote over the old bytes
    // and kept the rest would fail the size check.
    Spit(path, std::string(100000, 'x'));
    const Raster picture = NoisyPicture(10, 10);
    WriteBmpFile(RasterRows(picture), path);
    const std::string bmp = Slurp(path);
    ASSERT_EQ(bmp.size(), 54 + 32 * 10u);
    EXPECT_EQ(CountWrongBytes(bmp, picture, 24), 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.bmp"});
}

} // namespace
