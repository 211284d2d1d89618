/*
 * Runs the convert command on microscope pictures and compares the bitmap it writes, pixel by
 * pixel, with the pixels expected for that picture. Three tables drive the parameterised tests:
 * whole pictures with or without --stretch, single planes and channels of stacks, and requests
 * that must be refused without writing a file. They share one set of generated pictures and stop
 * at once if it could not be made. A last test builds its own bitmap without pixel data and
 * expects a warning, not a failure.
 */
#include "picture_files/bmp_reader.h"
#include "batch_support.h"
#include "core/bmp_file_builder.h"
#include "core/microscope_pictures.h"
#include "core/raster_compare.h"
#include "core/reader_test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ConvertCase {
    const char *name;
    const char *input;
    // Without the closing full stop, which the test adds. Null means standard error must be empty.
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
    // Nothing below can work without the generated pictures, so their absence ends the test here
    // with its likely cause.
    ASSERT_TRUE(pictures.made()) << "the pictures could not be written; are python3-pil and python3-tifffile there?";
    std::vector<std::string> args{"convert", pictures / c.input, "out.bmp"};
    // Goes in right after "convert", ahead of the input.
    if (c.stretch)
        args.insert(args.begin() + 1, "--stretch");
    const Outcome outcome = Batch(args);
    // The error text is added to the failure, since without a finished run there is no bitmap to
    // read.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.warning ? "tallyra-batch: warning: " + pictures / c.input + ": " + c.warning + ".\n" : "");
    ExpectSamePixels(ReadBmpFile(folder_ / "out.bmp").pixels, pictures.Expected(c.input));
}

// The two camera12 files show both sides of --stretch. Unstretched, the largest 12-bit sample,
// 4095 of 65535, comes out as 4095 x 255 / 65535 = 15.9, the 16 the warning tells. The expected
// pixels go by the input's name, so the stretched picture has a file name of its own. The last
// case asks for a stretch of 8-bit samples, which must change nothing and warn of nothing.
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

// A plane of a stack converts as the program shows it: the plane and
// channel chosen, or the first plane and every channel mixed, which
// standard error tells.
struct PlaneCase {
    const char *name;
    const char *input;
    // Z and T count from 0 here while the options count from 1, so --z 3 --t 2 expects .2.1. In a
    // channel's view the number is the option's own, c2 for --c 2.
    std::vector<std::string> options;
    // NAME.Z.T.VIEW, the writers' pixels of the plane and view.
    const char *expected;
    // How many planes the stack has, told where the first is written by
    // default.
    int planesTold = 0;
};

void PrintTo(const PlaneCase &c, std::ostream *out) { *out << c.name; }

// "convert", the options, the picture and out.bmp.
std::vector<std::string> ConvertArguments(const std::vector<std::string> &options, const std::string &picture)
{
    std::vector<std::string> args{"convert"};
    // The options come before the picture, so a value such as the 3 of --z 3 stays next to its
    // option.
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {picture, "out.bmp"});
    return args;
}

class ConvertStackPlane : public BatchRun, public ::testing::TestWithParam<PlaneCase> {};

TEST_P(ConvertStackPlane, WritesThePlaneChosen)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const Outcome outcome = Batch(ConvertArguments(c.options, pictures / c.input));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // Zero planes told means that standard error must be empty, either because the case chose a
    // plane or because there is only one to show.
    EXPECT_EQ(outcome.err, c.planesTold > 0
                               ? "tallyra-batch: warning: " + pictures / c.input + ": plane 1 of "
                                     + std::to_string(c.planesTold) + " written; --z and --t choose another.\n"
                               : "");
    ExpectSamePixels(ReadBmpFile(folder_ / "out.bmp").pixels, pictures.Expected(c.expected));
}

// The hyperstack has 3 planes in z and 2 time points, hence the 6 told: channels do not count as
// planes. Choosing either z or t is enough to silence the warning, and the one left out stays at
// its first. The case with --z=2 also covers the spelling with an equals sign. A picture of one
// plane accepts 1 for all three options and is expected under its plain name, without a plane or
// view added.
INSTANTIATE_TEST_SUITE_P(
    Batch, ConvertStackPlane,
    ::testing::Values(
        PlaneCase{
            "FirstPlaneByDefault", "imagej_hyperstack.tif", {"--stretch"}, "imagej_hyperstack.tif.0.0.composite", 6},
        PlaneCase{"EmptyFirstPlaneSaysSo",
                  "stack_first_plane_empty.tif",
                  {"--stretch"},
                  "stack_first_plane_empty.tif.0.0.composite",
                  5},
        PlaneCase{"PlaneChosen",
                  "imagej_hyperstack.tif",
                  {"--stretch", "--z", "3", "--t", "2"},
                  "imagej_hyperstack.tif.2.1.composite"},
        PlaneCase{"ChannelAlone",
                  "imagej_hyperstack.tif",
                  {"--stretch", "--z=2", "--c", "2"},
                  "imagej_hyperstack.tif.1.0.c2",
                  0},
        PlaneCase{"FramesChosenWithoutZ",
                  "imagej_hyperstack.tif",
                  {"--stretch", "--t", "2"},
                  "imagej_hyperstack.tif.0.1.composite"},
        PlaneCase{"CompositeOfImageJTables", "imagej_luts.tif", {"--composite"}, "imagej_luts.tif.0.0.composite"},
        PlaneCase{"ChannelInItsImageJTable", "imagej_luts.tif", {"--c", "2"}, "imagej_luts.tif.0.0.c2"},
        PlaneCase{"OmeChannelInItsColour",
                  "ome_xyzct.ome.tif",
                  {"--stretch", "--z", "2", "--c", "1"},
                  "ome_xyzct.ome.tif.1.0.c1"},
        PlaneCase{"OnePlaneOfPngIsItself", "rgb8.png", {"--z", "1", "--c", "1", "--t", "1"}, "rgb8.png"}),
    [](const auto &info) { return std::string(info.param.name); });

struct PlaneRefusalCase {
    const char *name;
    const char *input;
    std::vector<std::string> options;
    // Also selects how the message is framed: 1 for a file that cannot give what was asked, 2 for
    // options that are wrong whatever the file holds.
    int status;
    // After "tallyra-batch: " and the input's path and ": ", or the whole
    // of standard error's first line for a usage error.
    const char *message;
};

void PrintTo(const PlaneRefusalCase &c, std::ostream *out) { *out << c.name; }

class ConvertStackRefusal : public BatchRun, public ::testing::TestWithParam<PlaneRefusalCase> {};

TEST_P(ConvertStackRefusal, NamesWhatTheFileHasAndWritesNothing)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const Outcome outcome = Batch(ConvertArguments(c.options, pictures / c.input));
    EXPECT_EQ(outcome.status, c.status);
    // A failure names the program and the input, a usage error the program and the command.
    const std::string expected = c.status == 1 ? "tallyra-batch: " + pictures / c.input + ": " + c.message + ".\n"
                                               : std::string("tallyra-batch convert: ") + c.message + "\n";
    // Only the beginning is compared, because a usage error goes on after its first line.
    EXPECT_TRUE(outcome.err.starts_with(expected)) << outcome.err;
    // A refusal must come before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.bmp"));
}

// The first five ask for one more than the file has, and the message tells how many there are, in
// the singular for 1. PlaneOnNoPage gives just --z 3, yet the message names channel and time as
// well, since all three together fix a page. The last two are usage errors: 0 lies below the
// lowest plane number, and --c contradicts --composite.
INSTANTIATE_TEST_SUITE_P(
    Batch, ConvertStackRefusal,
    ::testing::Values(
        PlaneRefusalCase{"ZBeyond", "imagej_hyperstack.tif", {"--z", "4"}, 1, "--z 4: the file has 3 planes in z"},
        PlaneRefusalCase{"TBeyond", "imagej_hyperstack.tif", {"--t", "3"}, 1, "--t 3: the file has 2 time points"},
        PlaneRefusalCase{"ChannelBeyond", "imagej_hyperstack.tif", {"--c", "3"}, 1, "--c 3: the file has 2 channels"},
        PlaneRefusalCase{"SecondPlaneOfAPng", "rgb8.png", {"--z", "2"}, 1, "--z 2: the file has 1 plane in z"},
        PlaneRefusalCase{"SecondChannelOfAPng", "rgb8.png", {"--c", "2"}, 1, "--c 2: the file has 1 channel"},
        PlaneRefusalCase{
            "PlaneOnNoPage", "ome_tiffdata.ome.tif", {"--z", "3"}, 1, "z 3, c 2, t 1: on no page of the file"},
        // Named once, as the window names it.
        PlaneRefusalCase{
            "RefusedKind", "signed16.tif", {}, 1, "a 1-sample 16-bit signed TIFF: not a picture this program shows"},
        PlaneRefusalCase{"PlaneZero",
                         "imagej_hyperstack.tif",
                         {"--z", "0"},
                         2,
                         "option --z takes a whole number of at least 1, not '0'"},
        PlaneRefusalCase{"ChannelAndComposite",
                         "imagej_hyperstack.tif",
                         {"--c", "1", "--composite"},
                         2,
                         "--c and --composite exclude each other: one channel alone, or all mixed"}),
    [](const auto &info) { return std::string(info.param.name); });

// Such a file converts as the program opens it, black where data is
// missing, but the user hears of it.
TEST(ConvertBitmapCutShort, WarnsThatThePictureLacksData)
{
    const ScratchFolder folder;
    const ScratchFolder captures;
    // Only the size is set and no pixel data is added, so the file promises 3 x 2 pixels and holds
    // none of them.
    BmpFile header;
    header.width = 3;
    header.height = 2;
    Spit(folder / "empty.bmp", header.Bytes());
    const Outcome outcome = RunBatch({"convert", "empty.bmp", "out.bmp"}, folder, captures);
    // Missing data is a warning: the run succeeds and still writes a picture of the full size.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tallyra-batch: warning: empty.bmp: the file holds less pixel data than its 3 x 2 "
                           "picture needs; the rest is filled in.\n");
    // One line for each of the 2 rows with 3 pixels each, all filled in as black.
    EXPECT_EQ(Describe(ReadBmpFile(folder / "out.bmp").pixels), "000000 000000 000000\n000000 000000 000000\n");
}

} // namespace
