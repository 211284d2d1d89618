// TIFF and PNG pictures written by tifffile, Pillow and a PNG writer of the
// test's own, read pixel for pixel against what those libraries and numpy
// say the pixels are.
#include "layers/picture_commands.h"
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"

#include "microscope_pictures.h"
#include "raster_compare.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Chooses the reader by the ending, which is case-sensitive; everything but ".png" goes to the
// TIFF reader.
Picture Read(const std::string &path, DepthScaling scaling)
{
    return path.ends_with(".png") ? ReadPngFile(path, scaling) : ReadTiffFile(path, scaling);
}

struct PictureCase {
    const char *file;
    // The depth stored in the file, not that of the raster, which is compared by its red, green
    // and blue only.
    int bitsPerPixel;
    DepthScaling scaling = DepthScaling::FullRange;
};

void PrintTo(const PictureCase &c, std::ostream *out)
{
    *out << c.file;
}

class MicroscopePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MicroscopePicture, ReadsEveryPixelAsTheWritersSay)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    // The first call to Get() runs the script. If that failed, stopping here names the likely
    // cause instead of reporting wrong pixels.
    ASSERT_TRUE(pictures.made()) << "the pictures could not be written; are python3-pil and python3-tifffile there?";
    const Picture picture = Read(pictures / c.file, c.scaling);
    const Raster expected = pictures.Expected(c.file);
    EXPECT_EQ(picture.bitsPerPixel, c.bitsPerPixel);
    // Both sizes are asserted before the loops, which would otherwise ask for pixels outside a
    // smaller picture.
    ASSERT_EQ(picture.pixels.width(), expected.width());
    ASSERT_EQ(picture.pixels.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(picture.pixels.Pixel(x, y), expected.Pixel(x, y)) << "at " << x << ", " << y;
}

constexpr DepthScaling kStretch = DepthScaling::Stretch;

// The bits are samples times depth, as in 3 * 16 = 48 for rgb16 and 2 * 16 = 32 for grey with
// alpha. A palette picture counts its index, 8 bits, and not the colour it leads to. Cases with
// kStretch have expected pixels that were stretched as well.
const PictureCase kPictureCases[] = {
    {"grey8_strips.tif", 8},
    {"grey8_min_is_white.tif", 8},
    {"grey16_deflate.tif", 16},
    {"grey16_min_is_white.tif", 16},
    {"rgb8_tiles_deflate.tif", 24},
    {"rgb8_planes.tif", 24},
    {"rgb16_tiles.tif", 48},
    {"rgb16_planes_tiles_deflate.tif", 48},
    {"rgba8.tif", 32},
    {"grey_alpha16_planes.tif", 32},
    {"camera12.tif", 16},
    {"camera12_stretch.tif", 16, kStretch},
    {"camera12_rgb_stretch.tif", 48, kStretch},
    {"grey8_stretch.tif", 8, kStretch},
    {"rgb8_lzw.tif", 24},
    {"rgb8_packbits.tif", 24},
    {"grey8_lzw.tif", 8},
    {"grey8_packbits.tif", 8},
    {"rgb8_adobe_deflate.tif", 24},
    {"grey16_lzw.tif", 16},
    {"grey8.png", 8},
    {"rgb8.png", 24},
    {"rgba8.png", 32},
    {"grey_alpha8.png", 16},
    {"palette.png", 8},
    {"palette_transparent.png", 8},
    {"grey1.png", 1},
    {"grey16.png", 16},
    {"rgb16.png", 48},
    {"rgba16.png", 64},
    {"grey_alpha16.png", 32},
    {"rgb8_interlaced.png", 24},
    {"rgb16_interlaced.png", 48},
    {"camera12_stretch.png", 48, kStretch},
    {"camera12_interlaced_stretch.png", 16, kStretch},
};

INSTANTIATE_TEST_SUITE_P(Files, MicroscopePicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "rgba8.png" becomes "rgba8_png". The ending is kept because there
                             // is also an rgba8.tif, and names must be unique.
                             std::string name = info.param.file;
                             for (char &c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

struct RefusalCase {
    const char *name;
    const char *file;
    // Bytes written under `file` in a scratch folder; without them the
    // generated picture of that name, cut to `keep` bytes when given.
    std::optional<std::string> bytes;
    // 0 means no cut: the generated picture is then read where it lies.
    std::size_t keep;
    std::string message;
    // When set, `message` is only the beginning and some reason has to follow it.
    bool messageIsStart = false;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class MicroscopeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MicroscopeRefusal, RaisesTheMessageAndPrintsNothing)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const ScratchFolder folder;
    std::string path = pictures / c.file;
    // Tests whether bytes were given, not whether there are any: "EmptyTiff" gives an empty string
    // and must still get its empty file.
    if (c.bytes || c.keep > 0) {
        path = folder / c.file;
        // The cut version goes to the scratch folder, because the generated pictures are shared by
        // all tests in the program.
        Spit(path, c.bytes ? *c.bytes : Slurp(pictures / c.file).substr(0, c.keep));
    }
    ::testing::internal::CaptureStderr();
    // Everything between the start of the capture and the next line counts as output of the
    // reader, so only the read itself stands here.
    const std::string message = MessageOf([&] { Read(path, DepthScaling::Stretch); });
    // The reason belongs in the exception's message alone. Fetching the text also ends the
    // capture, so it comes before the checks that may print.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (c.messageIsStart) {
        EXPECT_TRUE(message.starts_with(c.message)) << message;
        // The wording of the reason is left open, but a bare prefix is not enough.
        EXPECT_GT(message.size(), c.message.size()) << "no reason given";
    } else {
        EXPECT_EQ(message, c.message);
    }
}

const std::string kUnsupportedTiff = "TIFF error: only grey and RGB pictures of 8 or 16 bits are read";

// Headers claiming vast sizes must end in the resources message, not in a crash or a report of
// damage. "PngCutInItsHeader" keeps 20 bytes: the 8-byte signature, the chunk's length and type,
// and the width, so the header breaks off before the height.
const RefusalCase kRefusalCases[] = {
    {"TiffClaimingVastPicture", "claims_400_megapixels.tif", std::nullopt, 0, "Out of system resources"},
    {"TiffClaimingVastTile", "claims_a_vast_tile.tif", std::nullopt, 0, "Out of system resources"},
    {"PngClaimingVastPicture", "claims_400_megapixels.png", std::nullopt, 0, "Out of system resources"},
    {"TiffOfFloats", "float32.tif", std::nullopt, 0, kUnsupportedTiff},
    {"TiffOfPalette", "palette.tif", std::nullopt, 0, kUnsupportedTiff},
    {"TiffOf32Bits", "grey32.tif", std::nullopt, 0, kUnsupportedTiff},
    {"NotATiff", "text.tif", "this is no picture", 0, "TIFF error: ", true},
    {"NotAPng", "text.png", "this is no picture", 0, "PNG error: ", true},
    {"EmptyTiff", "empty.tif", "", 0, "TIFF error: ", true},
    {"TiffCutShort", "rgb8_lzw.tif", std::nullopt, 2000, "TIFF error: ", true},
    {"PngCutShort", "rgb8.png", std::nullopt, 3000, "PNG error: the file ends early"},
    {"PngCutInItsHeader", "rgb8.png", std::nullopt, 20, "PNG error: the file ends early"},
};

INSTANTIATE_TEST_SUITE_P(Files, MicroscopeRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

class OpenedInTheProgram : public ::testing::TestWithParam<const char *> {};

// The program opens microscope pictures as `convert --stretch` writes them:
// a 12-bit camera's picture would otherwise be almost black.
TEST_P(OpenedInTheProgram, ShowsSixteenBitsStretchedAndEightAsStored)
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    LayerStack layers(50);
    MarkerStore store;
    // Goes through the command the program uses and passes no scaling, so the choice made inside
    // it is what gets tested.
    OpenPicture(pictures / GetParam(), 50, layers, store);
    ExpectSamePixels(layers.Photo(), pictures.Expected(GetParam()));
}

// The three camera pictures have 16-bit samples and are expected stretched; the other two have
// 8-bit samples and must come out as stored.
INSTANTIATE_TEST_SUITE_P(Files, OpenedInTheProgram,
                         ::testing::Values("camera12_stretch.tif", "camera12_rgb_stretch.tif", "camera12_stretch.png",
                                           "grey8_stretch.tif", "rgb8.png"),
                         [](const auto &info) {
                             // The parameter is the file name itself, copied here so that its dots
                             // can be replaced.
                             std::string name = info.param;
                             for (char &c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

TEST(MicroscopeReaders, RefuseAMissingFile)
{
    const ScratchFolder folder;
    // The `/` binds tighter than the `+`, so the message is expected to end with the full path,
    // not just the file name.
    EXPECT_EQ(MessageOf([&] { ReadTiffFile(folder / "none.tif"); }), "Cannot open file " + folder / "none.tif");
    EXPECT_EQ(MessageOf([&] { ReadPngFile(folder / "none.png"); }), "Cannot open file " + folder / "none.png");
}

} // namespace
