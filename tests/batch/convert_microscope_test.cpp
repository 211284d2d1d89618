#include "batch_support.h"

#include "core/microscope_pictures.h"
#include "picture_files/bmp_reader.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ConvertCase {
    const char *name;
    const char *input;
    bool stretch;
};

void PrintTo(const ConvertCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConvertMicroscopePicture : public ::testing::TestWithParam<ConvertCase> {
protected:
    ScratchFolder folder_;
    ScratchFolder captures_;
};

TEST_P(ConvertMicroscopePicture, WritesTheWritersPixelsAsABitmap)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made()) << "the pictures could not be written; are python3-pil and python3-tifffile there?";
    std::vector<std::string> args{"convert", pictures / c.input, "out.bmp"};
    if (c.stretch)
        args.insert(args.begin() + 1, "--stretch");
    const Outcome outcome = RunBatch(args, folder_, captures_);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, "");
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
    {"Camera12BitTiffFullRange", "camera12.tif", false},
    {"RgbTilesDeflate", "rgb8_tiles_deflate.tif", false},
    {"PlanesOf16BitsInTiles", "rgb16_planes_tiles_deflate.tif", false},
    {"GreyLzw", "grey8_lzw.tif", false},
    {"InterlacedPng16", "rgb16_interlaced.png", false},
    {"PalettePng", "palette_transparent.png", false},
    {"StretchLeaves8BitsAlone", "grey8_stretch.tif", true},
};

INSTANTIATE_TEST_SUITE_P(Batch, ConvertMicroscopePicture, ::testing::ValuesIn(kConvertCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
