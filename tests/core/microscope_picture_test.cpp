// TIFF and PNG pictures written by tifffile, Pillow, libtiff's tools and
// writers of the test's own, read pixel for pixel against what those
// libraries and numpy say the pixels are.
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"
#include "layers/picture_commands.h"
#include "microscope_pictures.h"
#include "raster_compare.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Picks the reader by the file's suffix, so a refusal case with made-up bytes still needs a name
// ending in .png to reach the PNG reader; any other name goes to the TIFF reader.
Picture Read(const std::string &path, DepthScaling scaling)
{
    return path.ends_with(".png") ? ReadPngFile(path, scaling) : ReadTiffFile(path, scaling);
}

struct PictureCase {
    const char *file;
    // The file's own depth, samples times bits: 48 for three samples of 16 bits, 36 for rgb12.tif,
    // 8 for the single index of palette8.tif, although the pixels compared are 8-bit red, green
    // and blue.
    int bitsPerPixel;
    DepthScaling scaling = DepthScaling::FullRange;
};

void PrintTo(const PictureCase &c, std::ostream *out) { *out << c.file; }

class MicroscopePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MicroscopePicture, ReadsEveryPixelAsTheWritersSay)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    // Stops here when the build could not make the pictures; going on would bury the reason under
    // a read error for each case.
    ASSERT_TRUE(pictures.made())
        << "the pictures could not be written; are python3-pil, python3-tifffile and libtiff-tools there?";
    const Picture picture = Read(pictures / c.file, c.scaling);
    EXPECT_EQ(picture.bitsPerPixel, c.bitsPerPixel);
    // Expected goes by the file name alone and knows no scaling, so each name stands for one set
    // of pixels. Where the scaling matters, a stretched case needs a file of its own, as
    // camera12_stretch.tif is beside camera12.tif.
    ExpectSamePixels(picture.pixels, pictures.Expected(c.file));
}

// A new case needs a picture and its .rgb file under the same name. No file may be listed twice,
// even with another scaling, since the test names come from the file names and GoogleTest rejects
// duplicates.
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
    {"grey16_big_endian.tif", 16},
    {"grey8_bigtiff.tif", 8},
    // Packed samples, each row starting on a byte, spread over 0 ... 255.
    {"grey1.tif", 1},
    {"grey1_min_is_white.tif", 1},
    {"grey1_tifffile.tif", 1},
    {"grey1_group4.tif", 1},
    {"grey2.tif", 2},
    {"grey2_min_is_white.tif", 2},
    {"grey4.tif", 4},
    {"grey4_min_is_white.tif", 4},
    {"grey4_tiles.tif", 4},
    {"grey12.tif", 12},
    {"grey12_stretch.tif", 12, kStretch},
    {"rgb12.tif", 36},
    // Palette: each index through the colour table.
    {"palette1.tif", 1},
    {"palette2.tif", 2},
    {"palette4.tif", 4},
    {"palette8.tif", 8},
    {"palette8_imagej_grey.tif", 8},
    {"palette8_imagej_inverting.tif", 8},
    {"palette8_eight_bit_table.tif", 8},
    {"palette16.tif", 16},
    {"palette8_without_table.tif", 8},
    // Floats: stretched however they are asked for, having no full range.
    {"float32.tif", 32},
    {"float32_stretch.tif", 32, kStretch},
    {"float32_predictor_deflate.tif", 32},
    {"float32_tiles.tif", 32},
    {"float32_min_is_white.tif", 32},
    {"float16.tif", 16},
    {"float32_rgb_planes.tif", 96},
    {"float32_nan_and_infinity.tif", 32},
    {"float32_sparse.tif", 32},
    // JPEG: YCbCr decoded to RGB by libtiff, in strips and tiles.
    {"rgb8_jpeg_ycbcr.tif", 24},
    {"rgb8_jpeg_ycbcr_strips.tif", 24},
    {"rgb8_jpeg_ycbcr_tiles.tif", 24},
    {"rgb8_jpeg_rgb.tif", 24},
    {"grey8_jpeg.tif", 8},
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
                         [](const auto &info) { return TestNameOf(info.param.file); });

struct RefusalCase {
    const char *name;
    const char *file;
    // Bytes written under `file` in a scratch folder; without them the
    // generated picture of that name, cut to `keep` bytes when given.
    std::optional<std::string> bytes;
    // 0 leaves the generated picture uncut, and without bytes it is then read where it lies.
    std::size_t keep;
    std::string message;
    // For messages that go on with a reason the case leaves open; only their beginning is fixed.
    bool messageIsStart = false;
    // The message follows the file's path and ": ".
    bool namesFile = false;
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class MicroscopeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MicroscopeRefusal, RaisesTheMessageAndPrintsNothing)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const ScratchFolder folder;
    std::string path = pictures / c.file;
    // The optional is asked whether it has a value, not whether the text is empty, so EmptyTiff's
    // "" does write a file of no bytes.
    if (c.bytes || c.keep > 0) {
        path = folder / c.file;
        Spit(path, c.bytes ? *c.bytes : Slurp(pictures / c.file).substr(0, c.keep));
    }
    ::testing::internal::CaptureStderr();
    // libtiff prints its errors and warnings to stderr unless told otherwise. MessageOf turns the
    // exception into a string, so the next line is reached and ends the capture.
    const std::string message = MessageOf([&] { Read(path, DepthScaling::Stretch); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::string expected = c.namesFile ? path + ": " + c.message : c.message;
    if (c.messageIsStart) {
        EXPECT_TRUE(message.starts_with(expected)) << message;
        // The start alone would also match a message that breaks off after "TIFF error: ", so
        // something has to follow it.
        EXPECT_GT(message.size(), expected.size()) << "no reason given";
    } else {
        EXPECT_EQ(message, expected);
    }
}

// Has to stand above kRefusalCases: both are built at start-up in the order of their definitions,
// and the table's messages are put together from this string.
const std::string kNotShown = ": not a picture this program shows";

// The two flags at the end of a row are messageIsStart and namesFile, so "false, true" asks for
// the exact message behind the file's path. PngCutInItsHeader ends inside the header chunk: the
// signature's 8 bytes and IHDR's 25 reach to byte 33, and only 20 are kept.
const RefusalCase kRefusalCases[] = {
    {"TiffClaimingVastPicture", "claims_400_megapixels.tif", std::nullopt, 0, "Out of system resources"},
    {"TiffClaimingVastTile", "claims_a_vast_tile.tif", std::nullopt, 0, "Out of system resources"},
    {"PngClaimingVastPicture", "claims_400_megapixels.png", std::nullopt, 0, "Out of system resources"},
    {"TiffOf32Bits", "grey32.tif", std::nullopt, 0, "a 1-sample 32-bit unsigned TIFF" + kNotShown, false, true},
    {"TiffOfSigned16Bits", "signed16.tif", std::nullopt, 0, "a 1-sample 16-bit signed TIFF" + kNotShown, false, true},
    {"TiffOfTwoSigned32BitSamples", "signed32_two_samples.tif", std::nullopt, 0,
     "a 2-sample 32-bit signed TIFF" + kNotShown, false, true},
    {"TiffOf64BitFloats", "float64.tif", std::nullopt, 0, "a 1-sample 64-bit float TIFF" + kNotShown, false, true},
    {"TiffOfCmyk", "cmyk.tif", std::nullopt, 0, "a 4-sample 8-bit unsigned CMYK TIFF" + kNotShown, false, true},
    {"TiffOfFiveSamples", "five_samples.tif", std::nullopt, 0, "a 5-sample 8-bit unsigned TIFF" + kNotShown, false,
     true},
    {"TiffOfUncompressedYCbCr", "ycbcr_uncompressed.tif", std::nullopt, 0,
     "a 3-sample 8-bit unsigned YCbCr TIFF without compression" + kNotShown, false, true},
    {"TiffInJpeg2000", "jpeg2000.tif", std::nullopt, 0,
     "a 1-sample 8-bit unsigned TIFF compressed as JPEG 2000: a compression this program cannot decode", false, true},
    {"NotATiff", "text.tif", "this is no picture", 0, "TIFF error: ", true},
    {"NotAPng", "text.png", "this is no picture", 0, "PNG error: ", true},
    {"EmptyTiff", "empty.tif", "", 0, "TIFF error: ", true},
    {"TiffCutShort", "rgb8_lzw.tif", std::nullopt, 2000, "TIFF error: ", true},
    {"PackedTiffCutShort", "grey1_tifffile.tif", std::nullopt, 330, "TIFF error: not enough image data"},
    {"JpegTiffCutShort", "rgb8_jpeg_ycbcr.tif", std::nullopt, 1200, "TIFF error: ", true},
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
    // No scaling is passed, so the choice to stretch has to come from OpenPicture itself.
    OpenPicture(pictures / GetParam(), 50, layers, store);
    ExpectSamePixels(layers.Photo(), pictures.Expected(GetParam()));
}

// Only files whose expected pixels are the stretched ones belong here; camera12.tif, expected over
// the full range, would not match. float32.tif can serve in both tables, as floats are stretched
// in either mode.
INSTANTIATE_TEST_SUITE_P(Files, OpenedInTheProgram,
                         ::testing::Values("camera12_stretch.tif", "camera12_rgb_stretch.tif", "camera12_stretch.png",
                                           "grey8_stretch.tif", "rgb8.png", "grey12_stretch.tif", "float32.tif",
                                           "palette8_imagej_grey.tif", "rgb8_jpeg_ycbcr.tif", "grey1_tifffile.tif",
                                           "camera12_stretch.stk"),
                         [](const auto &info) { return TestNameOf(info.param); });

// The window names the file it refuses, as tallyra-batch does, and keeps
// the picture it shows.
TEST(OpeningInTheProgram, NamesARefusedFileAndKeepsThePicture)
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    LayerStack layers(50);
    MarkerStore store;
    // A first picture has to be on show for the refusal to have something to leave alone.
    OpenPicture(pictures / "grey8_stretch.tif", 50, layers, store);
    const std::string refused = pictures / "signed32_two_samples.tif";
    EXPECT_EQ(MessageOf([&] { OpenPicture(refused, 50, layers, store); }),
              refused + ": a 2-sample 32-bit signed TIFF: not a picture this program shows");
    // A refusal that came only after the layers had been changed would show here.
    ExpectSamePixels(layers.Photo(), pictures.Expected("grey8_stretch.tif"));
}

// Each page of a stack reads as its own picture, in any order, with the
// file held open.
TEST(TiffPages, ReadOneAtATime)
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    // Opened once for all the reads below, so each has to find its page whatever the one before it
    // left behind.
    TiffFile file(pictures / "stack3.tif");
    EXPECT_EQ(file.PageCount(), 3);
    // Last page first, then back to the start, then one page twice in a row: this catches a read
    // that works only going forward or only once.
    for (const int page : {2, 0, 1, 1}) {
        SCOPED_TRACE(page);
        ExpectSamePixels(file.ReadPage(page, DepthScaling::Stretch).pixels,
                         pictures.Expected("stack3.tif." + std::to_string(page)));
    }
    // Pages are counted from 0 in calls but from 1 in messages: page 3 is reported as 4, and -1 as
    // 0.
    EXPECT_EQ(MessageOf([&] { file.ReadPage(3, DepthScaling::Stretch); }), "TIFF error: the file has no page 4");
    EXPECT_EQ(MessageOf([&] { file.ReadPage(-1, DepthScaling::Stretch); }), "TIFF error: the file has no page 0");
    // The refused page numbers must leave the open file readable.
    ExpectSamePixels(file.ReadPage(0, DepthScaling::Stretch).pixels, pictures.Expected("stack3.tif.0"));
}

// A page of a kind that is refused leaves the others to read.
TEST(TiffPages, EachOfItsOwnKind)
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const std::string path = pictures / "stack_mixed.tif";
    TiffFile file(path);
    // The signed page counts too; it is refused when it is read, not when the file is opened.
    EXPECT_EQ(file.PageCount(), 3);
    EXPECT_EQ(MessageOf([&] { file.ReadPage(1, DepthScaling::Stretch); }),
              path + ": a 1-sample 16-bit signed TIFF: not a picture this program shows");
    // Pages 0 and 2 are expected to show the same pixels as those of stack3.tif, so its .rgb files
    // serve here as well.
    ExpectSamePixels(file.ReadPage(2, DepthScaling::Stretch).pixels, pictures.Expected("stack3.tif.2"));
    ExpectSamePixels(file.ReadPage(0, DepthScaling::Stretch).pixels, pictures.Expected("stack3.tif.0"));
}

TEST(MicroscopeReaders, RefuseAMissingFile)
{
    const ScratchFolder folder;
    // The / binds tighter than the +, so the path is joined first and then added to the text.
    EXPECT_EQ(MessageOf([&] { ReadTiffFile(folder / "none.tif"); }), "Cannot open file " + folder / "none.tif");
    EXPECT_EQ(MessageOf([&] { ReadPngFile(folder / "none.png"); }), "Cannot open file " + folder / "none.png");
}

} // namespace
