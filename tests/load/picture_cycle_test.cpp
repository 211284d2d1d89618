#include "layers/picture_commands.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;
constexpr int kCycles = 10;
// Memory the allocator may keep between cycles without it counting as growth.
constexpr long kSlackMegabytes = 16;

bool LoadTestsWanted()
{
    const char *wanted = std::getenv("TALLYRA_LOAD");
    return wanted && std::string(wanted) == "1";
}

long ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A 48-megapixel picture made row by row, so that writing it needs no
// picture in memory.
class Gradient : public RowSource {
public:
    int width() const override { return kWidth; }
    int height() const override { return kHeight; }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override
    {
        for (int r = 0; r < rowCount; ++r) {
            std::uint8_t *row = rgb + std::size_t(r) * stride;
            const int y = firstRow + r;
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = std::uint8_t(x / 32);
                row[3 * x + 1] = std::uint8_t(y / 24);
                row[3 * x + 2] = std::uint8_t((x ^ y) & 0x3F);
            }
        }
    }
};

struct CycleCase {
    const char *name;
    const char *extension;
};

void PrintTo(const CycleCase &c, std::ostream *out) { *out << c.name; }

class PictureCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(PictureCycles, OpeningAndClosingDoesNotGrowMemory)
{
    if (!LoadTestsWanted())
        GTEST_SKIP() << "slow: set TALLYRA_LOAD=1 to run";
    const CycleCase &c = GetParam();
    const ScratchFolder folder;
    const std::string path = folder / (std::string("picture") + c.extension);
    if (std::string(c.extension) == ".bmp")
        WriteBmpFile(Gradient(), path);
    else
        WriteJpegFile(Gradient(), path);

    long residentAfterFirst = 0;
    long peakAfterSecond = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        {
            LayerStack layers(50);
            MarkerStore store;
            OpenPicture(path, 50, layers, store);
            ASSERT_EQ(layers.width(), kWidth);
            ASSERT_EQ(layers.height(), kHeight);
        }
        const long resident = ResidentMegabytes();
        const long peak = PeakResidentMegabytes();
        std::printf("%s cycle %d: resident %ld MB after closing, peak %ld MB\n", c.name, cycle, resident, peak);
        if (cycle == 1)
            residentAfterFirst = resident;
        if (cycle == 2)
            peakAfterSecond = peak;
    }

    EXPECT_LE(ResidentMegabytes(), residentAfterFirst + kSlackMegabytes);
    EXPECT_LE(PeakResidentMegabytes(), peakAfterSecond + kSlackMegabytes);
    RecordProperty("peak_resident_mb", int(PeakResidentMegabytes()));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureCycles,
                         ::testing::Values(CycleCase{"Bmp48Megapixel", ".bmp"}, CycleCase{"Jpeg48Megapixel", ".jpg"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
