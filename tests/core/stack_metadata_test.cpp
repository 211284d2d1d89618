// What a stack's metadata says: the layouts of ImageJ and OME, channel
// colours and tables, pixel sizes and their units.
#include "stacks/channel_colour.h"
#include "stacks/channel_view.h"
#include "stacks/imagej_metadata.h"
#include "stacks/ome_metadata.h"
#include "stacks/picture_stack.h"
#include "stacks/pixel_size.h"
#include "microscope_pictures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// A file and the pixel size it must give, or nothing where it must give none. The table further
// down pairs the size with the source it was read from, since two sources in one file can
// disagree.
struct PixelSizeCase {
    const char *file;
    std::optional<PixelSize> size;
};

void PrintTo(const PixelSizeCase &c, std::ostream *out) { *out << c.file; }

class PixelSizeSources : public ::testing::TestWithParam<PixelSizeCase> {};

// The pictures have to be made before a size can be read from them, so a failed preparation stops
// the test instead of showing up as wrong sizes.
TEST_P(PixelSizeSources, GiveMicronsWhereTheFileStatesALength)
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const std::optional<PixelSize> read = ReadPixelSize(pictures / GetParam().file);
    const std::optional<PixelSize> &expected = GetParam().size;
    // Both must be given or both missing. The return after it then covers the case of neither, and
    // past that point both can be dereferenced.
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (!read)
        return;
    // The resolution tags reach libtiff's callers as single floats.
    EXPECT_NEAR(read->xMicrons, expected->xMicrons, expected->xMicrons * 1e-7);
    // The tolerance is relative, 4e-8 for 0.4 µm. Rounding to a single float costs at most about
    // 6e-8 of the value, which stays within 1e-7.
    EXPECT_NEAR(read->yMicrons, expected->yMicrons, expected->yMicrons * 1e-7);
    // Two sources can give the same numbers, so the size alone would not show which one was used.
    EXPECT_EQ(read->source, expected->source);
}

constexpr auto kImageJ = PixelSizeSource::ImageJ;
constexpr auto kOme = PixelSizeSource::Ome;
constexpr auto kTags = PixelSizeSource::ResolutionTags;

// Several entries differ in x and y, such as 0.5 and 0.4, so that exchanged axes are noticed. The
// two silent files expect the size from the resolution tags, whereas a unit that is present but no
// metric length gives none, even with usable tags beside it.
INSTANTIATE_TEST_SUITE_P(Files, PixelSizeSources,
                         ::testing::Values(PixelSizeCase{"size_cm.tif", PixelSize{0.5, 0.4, kTags}},
                                           PixelSizeCase{"size_inch.tif", {}}, PixelSizeCase{"size_none.tif", {}},
                                           PixelSizeCase{"size_imagej_micron.tif", PixelSize{0.5, 0.5, kImageJ}},
                                           PixelSizeCase{"size_imagej_escaped_micro.tif",
                                                         PixelSize{0.25, 0.2, kImageJ}},
                                           PixelSizeCase{"size_imagej_nm.tif", PixelSize{0.1, 0.1, kImageJ}},
                                           PixelSizeCase{"size_imagej_inch.tif", {}},
                                           // ImageJ's unit says the tags' pixels per centimetre are not so.
                                           PixelSizeCase{"size_imagej_pixel_over_cm.tif", {}},
                                           PixelSizeCase{"size_imagej_silent_cm.tif", PixelSize{0.25, 0.25, kTags}},
                                           PixelSizeCase{"size_ome_pixel_unit.ome.tif", {}},
                                           PixelSizeCase{"size_ome_silent_cm.ome.tif", PixelSize{0.25, 0.25, kTags}},
                                           PixelSizeCase{"imagej_hyperstack.tif", PixelSize{0.25, 0.3, kImageJ}},
                                           PixelSizeCase{"ome_xyzct.ome.tif", PixelSize{0.65, 0.65, kOme}},
                                           PixelSizeCase{"ome_tiffdata.ome.tif", PixelSize{0.65, 0.7, kOme}},
                                           // Pillow writes dots per inch as pixels per metre.
                                           PixelSizeCase{"size_png_phys.png", {}}, PixelSizeCase{"no_such.bmp", {}}),
                         [](const auto &info) { return TestNameOf(info.param.file); });

// The micro sign and the Greek letter mu are different characters in UTF-8 and both must be taken,
// as must the escape written out as text. The factors are compared exactly, without a tolerance.
TEST(LengthUnits, AreMetricByTheirNames)
{
    for (const auto &[unit, microns] : std::vector<std::pair<std::string, double>>{{"micron", 1},
                                                                                   {"MICRON", 1},
                                                                                   {"um", 1},
                                                                                   {"\xC2\xB5m", 1},
                                                                                   {"\xCE\xBCm", 1},
                                                                                   {"\\u00B5m", 1},
                                                                                   {"nm", 1e-3},
                                                                                   {"mm", 1e3},
                                                                                   {"cm", 1e4},
                                                                                   {"m", 1e6},
                                                                                   {"\xC3\x85", 1e-4}})
        EXPECT_EQ(MicronsPerUnit(unit), microns) << unit;
    // An inch and a foot are lengths too, but the function knows metric names and gives nothing
    // for them.
    for (const char *unit : {"inch", "pixel", "", "reference frame", "ft"})
        EXPECT_FALSE(MicronsPerUnit(unit)) << unit;
}

TEST(ImageJDescriptions, GiveTheirCounts)
{
    // The lines end in \r\n, so the comparison of the unit with "micron" also shows that no \r is
    // left on it.
    const std::optional<ImageJDescription> read =
        ParseImageJDescription("ImageJ=1.54f\r\nimages=24\r\nchannels=2\r\nslices=3\r\nframes=4\r\nunit=micron\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->images, 24);
    EXPECT_EQ(read->channels, 2);
    EXPECT_EQ(read->slices, 3);
    EXPECT_EQ(read->frames, 4);
    EXPECT_EQ(read->unit, "micron");
    EXPECT_FALSE(ParseImageJDescription("{\"shape\": [3, 4]}"));
    // Counts that are no positive number of a plausible size are not given.
    const std::optional<ImageJDescription> odd =
        ParseImageJDescription("ImageJ=\nimages=abc\nchannels=-2\nslices=99999999999\nframes=3\n");
    ASSERT_TRUE(odd);
    // A count that cannot be used falls back to 1, here the negative channels and the slices too
    // large to be plausible, while the usable frames=3 is kept.
    EXPECT_EQ(odd->channels, 1);
    EXPECT_EQ(odd->slices, 1);
    // "abc" gives no number; the 3 expected is what the other counts multiply to, 1 x 1 x 3.
    EXPECT_EQ(odd->images, 3);
    EXPECT_FALSE(odd->unit);
}

// ImageJ's binary metadata: a header of block types and counts, then the
// blocks, whose byte counts tag 50838 gives.
TiffMetadata ImageJMetadata(const std::vector<std::uint32_t> &blockBytes, std::size_t dataBytes)
{
    TiffMetadata metadata;
    // The magic IJIJ, the block type luts, and a big-endian count of 2. That count is fixed, so a
    // caller who passes another number of blocks makes a header that contradicts its byte counts.
    const std::uint8_t header[] = {'I', 'J', 'I', 'J', 'l', 'u', 't', 's', 0, 0, 0, 2};
    metadata.imagejData.assign(std::begin(header), std::end(header));
    // The first byte count is that of the header itself, 12; those of the blocks follow.
    metadata.imagejByteCounts = {sizeof header};
    for (const std::uint32_t bytes : blockBytes)
        metadata.imagejByteCounts.push_back(bytes);
    // The length of the data is given apart from the block sizes, so that a test can cut it short.
    // The bytes run 0 to 255 over and over, except byte 7, which is 200 so that the first table is
    // not grey.
    for (std::size_t i = 0; i < dataBytes; ++i)
        metadata.imagejData.push_back(std::uint8_t(i == 7 ? 200 : i % 256));
    return metadata;
}

TEST(ImageJLookupTables, AreReadBlockByBlock)
{
    const std::vector<ChannelColour> tables = ImageJLookupTables(ImageJMetadata({768, 768}, 2 * 768));
    ASSERT_EQ(tables.size(), 2u);
    // Red, then green, then blue, 256 entries each.
    EXPECT_EQ(tables[0][7], (Rgb{200, 7, 7}));
    // The second table starts at byte 768, and its entry 255 reads bytes 1023, 1279 and 1535, each
    // 255 in the pattern.
    EXPECT_EQ(tables[1][255], (Rgb{255, 255, 255}));
    EXPECT_FALSE(tables[0].grey());
    // A block of another size is no table; blocks beyond the data are none.
    EXPECT_EQ(ImageJLookupTables(ImageJMetadata({700, 768}, 700 + 768)).size(), 1u);
    // With 868 bytes the first table would fit whole, but since the blocks claim more than there
    // is, none is given.
    EXPECT_TRUE(ImageJLookupTables(ImageJMetadata({768, 768}, 768 + 100)).empty());
    EXPECT_TRUE(ImageJLookupTables(ImageJMetadata({768}, 768)).empty());
}

// XML wrapped around one Pixels element.
std::string Ome(const std::string &pixels, const std::string &root = "OME")
{
    // The root's name can be changed, so that a test can give it a namespace prefix.
    return "<?xml version=\"1.0\"?><" + root + " xmlns=\"http://www.openmicroscopy.org/Schemas/OME/2016-06\">"
           + "<Image ID=\"Image:0\">" + pixels + "</Image></" + root + ">";
}

TEST(OmeXml, LaysOutPlanesInTheirDimensionOrder)
{
    const std::optional<OmeMetadata> read =
        ParseOmeXml(Ome("<Pixels DimensionOrder=\"XYTZC\" SizeX=\"4\" SizeY=\"4\" SizeZ=\"2\" SizeC=\"3\" "
                        "SizeT=\"2\" PhysicalSizeX=\"0.002\" PhysicalSizeXUnit=\"mm\">"
                        "<Channel Color=\"-16776961\"/><Channel Color=\"-1\"/><Channel/></Pixels>",
                        "ome:OME"),
                    12, "a.ome.tif");
    ASSERT_TRUE(read);
    // The shape is written z, c, t, unlike the order of the pages.
    EXPECT_EQ(read->pages.shape(), (StackShape{2, 3, 2}));
    // t fastest, then z, then c.
    EXPECT_EQ(read->pages.Page({0, 1}, 0), 1);
    EXPECT_EQ(read->pages.Page({1, 0}, 0), 2);
    // With t fastest the page is t + 2 * z + 4 * c, so 1 + 2 + 8 = 11, the last of the 12 pages.
    EXPECT_EQ(read->pages.Page({1, 1}, 2), 11);
    ASSERT_EQ(read->colours.size(), 3u);
    // The colour is a signed 32-bit number holding red, green, blue and alpha from the top byte
    // down: -16776961 is FF0000FF, an opaque red.
    EXPECT_EQ(read->colours[0], (Rgb{255, 0, 0}));
    EXPECT_FALSE(read->colours[1]) << "OME's default colour says nothing";
    EXPECT_FALSE(read->colours[2]);
    ASSERT_TRUE(read->pixelSize);
    EXPECT_DOUBLE_EQ(read->pixelSize->xMicrons, 2);
    // The XML gives a size for x alone, 0.002 mm or 2 µm, and y is expected to take it over.
    EXPECT_DOUBLE_EQ(read->pixelSize->yMicrons, 2);
}

// SizeC counts samples, so 3 with one channel of three samples is one channel. The stack then
// needs 4 pages, one per z, and not 12.
TEST(OmeXml, CountsAChannelOfRgbSamplesOnce)
{
    const std::optional<OmeMetadata> read = ParseOmeXml(
        Ome("<Pixels DimensionOrder=\"XYCZT\" SizeZ=\"4\" SizeC=\"3\" SizeT=\"1\"><Channel SamplesPerPixel=\"3\"/>"
            "<TiffData/></Pixels>"),
        4, "a.ome.tif");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pages.shape(), (StackShape{4, 1, 1}));
    EXPECT_EQ(read->pages.Page({3, 0}, 0), 3);
}

// The planes start at page 1 and three pages exist, 0 to 2. So z 0 and z 1 get pages 1 and 2, and
// z 2 would need page 3. The PlaneCount of 5, more than the stack has planes, must do no harm.
TEST(OmeXml, LeavesPlanesBeyondThePagesOnNone)
{
    const std::optional<OmeMetadata> read =
        ParseOmeXml(Ome("<Pixels DimensionOrder=\"XYZCT\" SizeZ=\"3\" SizeC=\"1\" SizeT=\"1\">"
                        "<TiffData IFD=\"1\" PlaneCount=\"5\"/></Pixels>"),
                    3, "a.ome.tif");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pages.Page({0, 0}, 0), 1);
    EXPECT_EQ(read->pages.Page({1, 0}, 0), 2);
    EXPECT_EQ(read->pages.Page({2, 0}, 0), PageTable::kNoPage);
}

TEST(OmeXml, IsNoneWhereItCannotBeLaidOut)
{
    // In turn: no XML, no Pixels element, an order that names Z twice, a size of zero, a product
    // of 10^10 planes, a size beyond a signed 32-bit integer, and a Pixels element left open.
    for (const std::string &xml :
         {std::string("not XML at all"), std::string("<OME><Image/></OME>"),
          Ome("<Pixels DimensionOrder=\"XYZZT\" SizeZ=\"1\" SizeC=\"1\" SizeT=\"1\"/>"),
          Ome("<Pixels DimensionOrder=\"XYCZT\" SizeZ=\"0\" SizeC=\"1\" SizeT=\"1\"/>"),
          Ome("<Pixels DimensionOrder=\"XYCZT\" SizeZ=\"100000\" SizeC=\"100000\" SizeT=\"1\"/>"),
          Ome("<Pixels DimensionOrder=\"XYCZT\" SizeZ=\"4000000000\" SizeC=\"1\" SizeT=\"1\"/>"),
          Ome("<Pixels DimensionOrder=\"XYCZT\" SizeZ=\"2\" SizeC=\"1\" SizeT=\"1\">")})
        EXPECT_FALSE(ParseOmeXml(xml, 4, "a.ome.tif")) << xml;
}

// A lone channel is grey. Several go through seven colours, so the eighth is green again. In the
// table of {128, 255, 0}, entry 100 has 100 * 128 / 255 = 50 for red, rounded down.
TEST(ChannelColours, GoRoundTheDefaultsWhereTheFileGivesNone)
{
    EXPECT_TRUE(ChannelColour::Default(0, 1).grey());
    const Rgb expected[] = {{0, 255, 0}, {255, 0, 255}, {0, 255, 255},   {255, 255, 0},
                            {255, 0, 0}, {0, 0, 255},   {255, 255, 255}, {0, 255, 0}};
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(ChannelColour::Default(channel, 8).brightest(), expected[channel]) << channel;
    // As ImageJ makes a table of one colour: v * colour div 255.
    EXPECT_EQ(ChannelColour::Of({128, 255, 0})[100], (Rgb{50, 100, 0}));
}

TEST(ChannelViews, GoRoundCompositeThenEachChannel)
{
    ChannelView view = ChannelView::Composite();
    // Channels count from zero and the composite reports -1. The last step shows that the round
    // starts again.
    for (const int expected : {0, 1, 2, -1, 0}) {
        view = view.Next(3);
        EXPECT_EQ(view.channel(), expected);
        EXPECT_EQ(view.composite(), expected == -1);
    }
    // With one channel there is nothing to go to, so the view stays a composite.
    EXPECT_TRUE(ChannelView::Composite().Next(1).composite());
    EXPECT_TRUE(ChannelView::Alone(1).Shows(1));
    EXPECT_FALSE(ChannelView::Alone(1).Shows(0));
    EXPECT_TRUE(ChannelView::Composite().Shows(2));
}

} // namespace
