#include "picture_files/bmp_reader.h"
#include "batch_support.h"
#include "core/bmp_file_builder.h"
#include "core/microscope_pictures.h"
#include "core/reader_test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ConvertCase {
    const char *name;
    const char *input;
    bool stretch;
    // What standard error says after "tallyra-batch: warning: <input>: ".
    const char *warning = nullptr;
};

void PrintTo(const ConvertCase &c, std::ostream *out) { *out << c.name; }

class ConvertMicroscopePicture : public BatchRun, public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertMicroscopePicture, WritesTheWritersPixelsAsABitmap)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made()) << "the pictures could not be written; are python3-pil and python3-tifffile there?";
    std::vector<std::string> args{"convert", pictures / c.input, "out.bmp"};
    if (c.stretch)
        args.insert(args.begin() + 1, "--stretch");
    const Outcome outcome = Batch(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.warning ? "tallyra-batch: warning: " + pictures / c.input + ": " + c.warning + ".\n" : "");
    const Raster written = ReadBmpFile(folder_ / "out.bmp").pixels;
    const Raster expected = pictures.Expected(c.input);
    ASSERT_EQ(written.width(), expected.width());
    ASSERT_EQ(written.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(written.Pixel(x, y), expected.Pixel(x, y)) << "at " << x << ", " << y;
}

const ConvertCase kConvertCases[] = {
    {"Camera12BitTiffStretched", "camera12_stretch.tif", true},
    {"Camera12BitTiffFullRange", "camera12.tif", false,
     "the picture is nearly black, its brightest value 16 of 255: its 16-bit samples use only the lowest 12 bits, "
     "as a 12-bit camera's do; --stretch spreads them over the full range"},
    {"RgbTilesDeflate", "rgb8_tiles_deflate.tif", false},
    {"PlanesOf16BitsInTiles", "rgb16_planes_tiles_deflate.tif", false},
    {"GreyLzw", "grey8_lzw.tif", false},
    {"InterlacedPng16", "rgb16_interlaced.png", false},
    {"PalettePng", "palette_transparent.png", false},
    {"StretchLeaves8BitsAlone", "grey8_stretch.tif", true},
};

INSTANTIATE_TEST_SUITE_P(Batch, ConvertMicroscopePicture, ::testing::ValuesIn(kConvertCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Such a file converts as the program opens it, black where data is
// missing, but the user hears of it.
TEST(ConvertBitmapCutShort, WarnsThatThePictureLacksData)
{
    const ScratchFolder folder;
    const ScratchFolder captures;
    BmpFile header;
    header.width = 3;
    header.height = 2;
    Spit(folder / "empty.bmp", header.Bytes());
    const Outcome outcome = RunBatch({"convert", "empty.bmp", "out.bmp"}, folder, captures);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tallyra-batch: warning: empty.bmp: the file holds less pixel data than its 3 x 2 "
                           "picture needs; the rest is filled in.\n");
    EXPECT_EQ(Describe(ReadBmpFile(folder / "out.bmp").pixels), "000000 000000 000000\n000000 000000 000000\n");
}

} // namespace
