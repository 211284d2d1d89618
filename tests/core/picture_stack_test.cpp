// TIFF files opened as stacks of planes, written by tifffile, and read plane
// by plane against what tifffile reads of each page.
#include "stacks/picture_stack.h"

#include "microscope_files/tiff_reader.h"
#include "microscope_pictures.h"
#include "raster_compare.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

std::string ViewName(ChannelView view)
{
    return view.composite() ? "composite" : "c" + std::to_string(view.channel() + 1);
}

std::string ExpectedName(const std::string &file, PlanePosition at, ChannelView view)
{
    return MicroscopePictures::PlaneView(file, at.z, at.t, ViewName(view));
}

// NAME.stack: "z c t", then "z c t page" for each place.
struct StackOracle {
    StackShape shape;
    struct Place {
        PlanePosition at;
        int channel;
        int page;
    };
    std::vector<Place> places;
};

StackOracle ReadOracle(const std::string &path)
{
    std::istringstream lines(Slurp(path + ".stack"));
    StackOracle oracle;
    lines >> oracle.shape.z >> oracle.shape.c >> oracle.shape.t;
    StackOracle::Place place{};
    while (lines >> place.at.z >> place.channel >> place.at.t >> place.page)
        oracle.places.push_back(place);
    return oracle;
}

struct StackCase {
    const char *file;
    StackLayout::Source source;
    // Every plane's views and samples are written beside the file.
    bool everyPlane = true;
};

void PrintTo(const StackCase &c, std::ostream *out) { *out << c.file; }

class Stack : public ::testing::TestWithParam<StackCase> {};

TEST_P(Stack, LaysOutItsPagesAsTifffileDoes)
{
    const std::string path = Pictures() / GetParam().file;
    const StackOracle oracle = ReadOracle(path);
    const PictureStack stack(path);
    EXPECT_EQ(stack.source(), GetParam().source);
    ASSERT_EQ(stack.shape(), oracle.shape);
    ASSERT_EQ(oracle.places.size(), std::size_t(oracle.shape.pages()));
    for (const auto &place : oracle.places)
        EXPECT_EQ(stack.pages().Page(place.at, place.channel), place.page)
            << "z " << place.at.z << ", c " << place.channel << ", t " << place.at.t;
}

TEST_P(Stack, ShowsEveryPlaneInEachViewAsTifffileReadsIt)
{
    const std::string file = GetParam().file;
    PictureStack stack(Pictures() / file);
    const StackShape shape = stack.shape();
    const DisplayRanges automatic(shape.c);
    std::vector<ChannelView> views{ChannelView::Composite()};
    for (int c = 0; c < shape.c; ++c)
        views.push_back(ChannelView::Alone(c));
    int compared = 0;
    for (int t = 0; t < shape.t; ++t)
        for (int z = 0; z < shape.z; ++z)
            for (const ChannelView view : views) {
                const std::string expected = ExpectedName(file, {z, t}, view);
                if (!std::filesystem::exists(Pictures() / (expected + ".rgb"))) {
                    EXPECT_FALSE(GetParam().everyPlane) << expected;
                    continue;
                }
                SCOPED_TRACE(expected);
                ExpectSamePixels(stack.Show({z, t}, view, automatic).pixels, Pictures().Expected(expected));
                ++compared;
            }
    EXPECT_GT(compared, 0);
}

// NAME.raw holds every sample (see RawSample).
TEST_P(Stack, GivesEverySampleAsStored)
{
    if (!GetParam().everyPlane)
        GTEST_SKIP() << "samples are written for stacks of every plane";
    const std::string path = Pictures() / GetParam().file;
    const std::string raw = Slurp(path + ".raw");
    PictureStack stack(path);
    const StackShape shape = stack.shape();
    const std::size_t samples = std::size_t(shape.pages()) * std::size_t(stack.width()) * std::size_t(stack.height());
    ASSERT_EQ(raw.size(), samples * sizeof(double));
    std::size_t index = 0;
    for (int t = 0; t < shape.t; ++t)
        for (int z = 0; z < shape.z; ++z)
            for (int c = 0; c < shape.c; ++c)
                for (int y = 0; y < stack.height(); ++y)
                    for (int x = 0; x < stack.width(); ++x, ++index) {
                        const double expected = RawSample(raw, index);
                        const std::optional<PixelSamples> read = stack.SamplesAt({z, t}, c, x, y);
                        ASSERT_TRUE(read);
                        ASSERT_EQ(read->count, 1);
                        ASSERT_EQ(read->values[0], expected)
                            << "z " << z << ", c " << c << ", t " << t << " at " << x << ", " << y;
                    }
    EXPECT_FALSE(stack.SamplesAt({0, 0}, 0, stack.width(), 0));
    EXPECT_FALSE(stack.SamplesAt({0, 0}, 0, 0, -1));
}

using Source = StackLayout::Source;

INSTANTIATE_TEST_SUITE_P(Files, Stack,
                         ::testing::Values(StackCase{"imagej_hyperstack.tif", Source::ImageJ},
                                           StackCase{"imagej_luts.tif", Source::ImageJ},
                                           StackCase{"imagej_floats.tif", Source::ImageJ},
                                           StackCase{"imagej_counts_disagree.tif", Source::ImageJ},
                                           StackCase{"imagej_claims_channels.tif", Source::Pages},
                                           StackCase{"stack_first_plane_empty.tif", Source::Pages},
                                           StackCase{"stack_with_thumbnail.tif", Source::Pages},
                                           StackCase{"ome_xyzct.ome.tif", Source::Ome},
                                           StackCase{"ome_tiffdata.ome.tif", Source::Ome, false}),
                         [](const auto &info) { return TestNameOf(info.param.file); });

// A plane whose page lies in another file, or beyond the file's pages, is
// named; the planes around it show.
TEST(StackPlanes, NameAPlaneOnNoPage)
{
    const std::string path = Pictures() / "ome_tiffdata.ome.tif";
    PictureStack stack(path);
    const DisplayRanges automatic(2);
    EXPECT_EQ(MessageOf([&] {
                  stack.Show({2, 0}, ChannelView::Composite(), automatic);
              }),
              path + ": z 3, c 2, t 1: on no page of the file");
    EXPECT_EQ(MessageOf([&] { stack.SamplesAt({0, 0}, 1, 0, 0); }), path + ": z 1, c 2, t 1: on no page of the file");
    ExpectSamePixels(stack.Show({2, 0}, ChannelView::Alone(0), automatic).pixels,
                     Pictures().Expected("ome_tiffdata.ome.tif.2.0.c1"));
    EXPECT_THROW(stack.Show({3, 0}, ChannelView::Composite(), automatic), std::out_of_range);
    EXPECT_THROW(stack.Show({0, 0}, ChannelView::Alone(2), automatic), std::out_of_range);
    EXPECT_THROW(stack.SamplesAt({0, 1}, 0, 0, 0), std::out_of_range);
}

// A page of a kind not shown is refused when its plane is shown, naming the
// file as the reader does; the others show.
TEST(StackPlanes, RefuseAPageOfAKindNotShown)
{
    const std::string path = Pictures() / "stack_mixed.tif";
    PictureStack stack(path);
    ASSERT_EQ(stack.shape(), (StackShape{3, 1, 1}));
    const DisplayRanges automatic(1);
    EXPECT_EQ(MessageOf([&] {
                  stack.Show({1, 0}, ChannelView::Composite(), automatic);
              }),
              path + ": a 1-sample 16-bit signed TIFF: not a picture this program shows");
    ExpectSamePixels(stack.Show({2, 0}, ChannelView::Composite(), automatic).pixels,
                     Pictures().Expected("stack3.tif.2"));
}

// Every TIFF of one page opens as a stack of one plane with the pixels, or
// the message, that reading it as a picture gives, however it scales.
TEST(FlatPicturesAsStacks, ShowTheirOnePlaneAsTheReaderReadsIt)
{
    int compared = 0;
    for (const auto &entry : std::filesystem::directory_iterator(std::string(TALLYRA_MICROSCOPE_PICTURES))) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".tif" && entry.path().extension() != ".stk")
            continue;
        if (TiffFile(path).PageCount() != 1)
            continue;
        SCOPED_TRACE(path);
        for (const DepthScaling scaling : {DepthScaling::Stretch, DepthScaling::FullRange}) {
            std::optional<Picture> flat;
            const std::string flatMessage = MessageOf([&] { flat = ReadTiffFile(path, scaling); });
            std::optional<ShownPlane> plane;
            const std::string stackMessage = MessageOf([&] {
                PictureStack stack(path);
                EXPECT_EQ(stack.shape(), (StackShape{1, 1, 1}));
                plane = stack.Show({0, 0}, ChannelView::Composite(), DisplayRanges(1), scaling);
            });
            EXPECT_EQ(stackMessage, flatMessage);
            if (!flat || !plane)
                continue;
            ExpectSamePixels(plane->pixels, flat->pixels);
            EXPECT_EQ(plane->sixteenBitSamples, flat->sixteenBitSamples);
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

// A move may give the plane shown before to be decoded over; one of another
// size is not taken.
TEST(StackPlanes, DecodeOverThePlaneGivenUp)
{
    PictureStack stack(Pictures() / "imagej_hyperstack.tif");
    const DisplayRanges automatic(2);
    Raster given(stack.width(), stack.height(), Rgb{1, 2, 3});
    const std::uint8_t *pixels = given.Row(0);
    const ShownPlane shown =
        stack.Show({1, 1}, ChannelView::Composite(), automatic, DepthScaling::Stretch, std::move(given));
    EXPECT_EQ(shown.pixels.Row(0), pixels);
    ExpectSamePixels(shown.pixels, Pictures().Expected("imagej_hyperstack.tif.1.1.composite"));
    ExpectSamePixels(stack.Show({1, 0}, ChannelView::Alone(0), automatic, DepthScaling::Stretch, Raster(3, 4)).pixels,
                     Pictures().Expected("imagej_hyperstack.tif.1.0.c1"));
}

// A plane shown reads the pages of its channels shown and no others.
TEST(StackReading, ReadsOnlyThePagesOfThePlaneShown)
{
    PictureStack stack(Pictures() / "stack_50_planes.tif");
    ASSERT_EQ(stack.shape(), (StackShape{50, 1, 1}));
    constexpr std::uint64_t kPlaneBytes = 64 * 64 * 2;
    // Each page's tags, and a directory's walk past the pages before it.
    constexpr std::uint64_t kTagBytes = 4096;
    EXPECT_LT(stack.bytesRead(), 50 * 512) << "opening read pixels";
    const DisplayRanges automatic(1);
    for (const int z : {17, 18, 3, 49}) {
        const std::uint64_t before = stack.bytesRead();
        stack.Show({z, 0}, ChannelView::Composite(), automatic);
        const std::uint64_t read = stack.bytesRead() - before;
        // Stretched, the data is decoded twice, once to count it; libtiff
        // may keep a strip's bytes between the two.
        EXPECT_GE(read, kPlaneBytes) << "z " << z;
        EXPECT_LE(read, 2 * kPlaneBytes + kTagBytes) << "z " << z;
    }
}

TEST(StackReading, ReadsOnlyTheChannelsShown)
{
    PictureStack stack(Pictures() / "imagej_hyperstack.tif");
    constexpr std::uint64_t kPageBytes = 14 * 17 * 2;
    constexpr std::uint64_t kTagBytes = 2048;
    const DisplayRanges automatic(2);
    std::uint64_t before = stack.bytesRead();
    stack.Show({2, 1}, ChannelView::Alone(1), automatic);
    EXPECT_LE(stack.bytesRead() - before, 2 * kPageBytes + kTagBytes);
    before = stack.bytesRead();
    stack.Show({2, 1}, ChannelView::Composite(), automatic);
    // The channel shown alone had its range counted already, and its data
    // may still be at hand.
    EXPECT_LE(stack.bytesRead() - before, 3 * kPageBytes + 2 * kTagBytes);
    EXPECT_GE(stack.bytesRead() - before, kPageBytes);
}

// The status bar reads one sample at a time: along a row, the row read
// once.
TEST(StackReading, ReadsARowOnceForTheSamplesAlongIt)
{
    PictureStack stack(Pictures() / "stack_50_planes.tif");
    stack.SamplesAt({5, 0}, 0, 0, 10);
    const std::uint64_t before = stack.bytesRead();
    for (int x = 1; x < 64; ++x)
        stack.SamplesAt({5, 0}, 0, x, 10);
    EXPECT_EQ(stack.bytesRead(), before);
}

} // namespace
