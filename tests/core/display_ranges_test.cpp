// The display range of a stack's channels: narrowed, widened and made
// automatic again, and the planes shown through it.
#include "stacks/display_ranges.h"

#include "microscope_files/float_stretch.h"
#include "microscope_files/sample_scale.h"
#include "stacks/picture_stack.h"
#include "microscope_pictures.h"
#include "raster_compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr SampleRange kSixteenBits{0, 65535};

// A starting range and a change made to it. The changes in the table act on channel 1 of two, so
// channel 0 can show that its neighbour is left alone.
struct RangeCase {
    const char *name;
    ShownRange shown;
    std::function<void(DisplayRanges &, const ShownRange &)> change;
    // Nothing where the channel stays automatic.
    std::optional<SampleRange> set;
};

void PrintTo(const RangeCase &c, std::ostream *out) { *out << c.name; }

class RangeChange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeChange, SetsTheRangeWithinItsLimits)
{
    const auto &c = GetParam();
    DisplayRanges ranges(2);
    c.change(ranges, c.shown);
    EXPECT_FALSE(ranges.Set(0));
    const std::optional<ShownRange> &set = ranges.Set(1);
    // Presence has to match before the ends are read: a mismatch leaves the test here, and the
    // return below covers the cases where both are empty.
    ASSERT_EQ(set.has_value(), c.set.has_value());
    if (!set)
        return;
    EXPECT_NEAR(set->range.low, c.set->low, 1e-9);
    EXPECT_NEAR(set->range.high, c.set->high, 1e-9);
    // The limits are kept with the range, so a later step can start from `Set(1)` alone, as the
    // case that widens after narrowing does.
    EXPECT_EQ(set->limits, c.shown.limits);
    EXPECT_FALSE(set->automatic);
}

void Narrow(DisplayRanges &ranges, const ShownRange &shown) { ranges.Narrow(1, shown); }
void Widen(DisplayRanges &ranges, const ShownRange &shown) { ranges.Widen(1, shown); }

// Narrowing takes a tenth of the width off each end and widening adds an eighth, which undoes it.
// From 0 to 1000, widening adds 125: the high end becomes 1125 and the low end is held at 0. From
// -5 to 10 it adds 1.875: 10 becomes 11.875, while -5, already below its limit of 0, is neither
// moved out nor pulled in. A step that would change nothing, or go below the least width (1 for
// whole samples, a millionth of the limits for floats), sets no range.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeChange,
    ::testing::Values(
        RangeCase{"NarrowTakesATenthOffEachEnd", {{0, 1000}, kSixteenBits}, Narrow, SampleRange{100, 900}},
        RangeCase{"WidenUndoesANarrowing",
                  {{0, 1000}, kSixteenBits},
                  [](DisplayRanges &ranges, const ShownRange &shown) {
                      ranges.Narrow(1, shown);
                      // Starts from the range just set, not from `shown`: 100 to 900 is 800 wide,
                      // and an eighth of that is 100 at each end.
                      ranges.Widen(1, *ranges.Set(1));
                  },
                  SampleRange{0, 1000}},
        RangeCase{"WidenStopsAtTheLimits", {{0, 1000}, kSixteenBits}, Widen, SampleRange{0, 1125}},
        RangeCase{"WidenAtTheLimitsStaysAutomatic", {{0, 255}, {0, 255}}, Widen, std::nullopt},
        RangeCase{"WidenKeepsAnEndBeyondTheLimits", {{-5, 10}, {0, 20}, false}, Widen, SampleRange{-5, 11.875}},
        RangeCase{"NarrowStopsAtOneStepOfIntegers", {{10, 11}, kSixteenBits}, Narrow, std::nullopt},
        RangeCase{"NarrowGoesBelowOneStepOfFloats", {{0, 0.5}, {0, 1}, false}, Narrow, SampleRange{0.05, 0.45}},
        RangeCase{"NarrowStopsAtAMillionthOfFloatLimits", {{0, 1e-6}, {0, 1}, false}, Narrow, std::nullopt},
        RangeCase{"MakeAutomaticForgetsTheRange",
                  {{0, 1000}, kSixteenBits},
                  [](DisplayRanges &ranges, const ShownRange &shown) {
                      ranges.Narrow(1, shown);
                      ranges.MakeAutomatic(1);
                  },
                  std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The keys act on every channel shown: all of a composite's.
TEST(DisplayRanges, ChangeEveryChannelShown)
{
    DisplayRanges ranges(3);
    const ShownRanges shown{ShownRange{{0, 100}, kSixteenBits}, std::nullopt, ShownRange{{50, 150}, kSixteenBits}};
    // Takes a tenth of each channel's own width, here 10 for both. The empty middle entry gives
    // nothing to narrow, so channel 1 stays automatic.
    ranges.Narrow(shown);
    EXPECT_EQ(ranges.Set(0)->range, (SampleRange{10, 90}));
    EXPECT_FALSE(ranges.Set(1));
    EXPECT_EQ(ranges.Set(2)->range, (SampleRange{60, 140}));
    ranges.MakeAutomatic(shown);
    EXPECT_FALSE(ranges.Set(0));
    EXPECT_FALSE(ranges.Set(2));
    // Channels beyond those counted stay automatic.
    DisplayRanges one(1);
    one.Narrow(shown);
    EXPECT_TRUE(one.Set(0));
    EXPECT_FALSE(one.Set(2));
    // An index outside the channels, negative ones included, reads as automatic.
    EXPECT_FALSE(one.Set(-1));
}

PictureStack Open(const std::string &file) { return PictureStack(Pictures() / file); }

// Each pixel of a grey channel is its stored sample through `scale`.
template <typename Scale>
void ExpectThrough(PictureStack &stack, PlanePosition at, const Raster &shown, Scale &&scale)
{
    for (int y = 0; y < stack.height(); ++y)
        for (int x = 0; x < stack.width(); ++x) {
            const std::uint8_t value = scale(stack.SamplesAt(at, 0, x, y)->values[0]);
            ASSERT_EQ(shown.Pixel(x, y), (Rgb{value, value, value})) << x << ", " << y;
        }
}

// A range set is kept from plane to plane until made automatic.
TEST(PlanesShown, GoThroughTheRangeSetOnEveryPlane)
{
    PictureStack stack = Open("stack_first_plane_empty.tif");
    DisplayRanges ranges(1);
    const ShownPlane automatic = stack.Show({2, 0}, ChannelView::Composite(), ranges);
    ASSERT_TRUE(automatic.ranges[0]);
    EXPECT_TRUE(automatic.ranges[0]->automatic);
    EXPECT_EQ(automatic.ranges[0]->limits, kSixteenBits);
    // The first step starts from the plane's automatic range, the second from the range that step
    // has set, so the two add up.
    ranges.Narrow(automatic.ranges);
    ranges.Narrow(0, *ranges.Set(0));
    const SampleRange set = ranges.Set(0)->range;
    const SampleScale scale(set);
    // Plane 2 is the one the range came from; 3 and 0 have to be shown through that same range
    // instead of an automatic one of their own.
    for (const int z : {2, 3, 0}) {
        SCOPED_TRACE(z);
        const ShownPlane shown = stack.Show({z, 0}, ChannelView::Composite(), ranges);
        EXPECT_EQ(shown.ranges[0]->range, set);
        EXPECT_FALSE(shown.ranges[0]->automatic);
        ExpectThrough(stack, {z, 0}, shown.pixels, [&](double sample) { return scale(std::uint16_t(sample)); });
    }
    ranges.MakeAutomatic(0);
    ExpectSamePixels(stack.Show({3, 0}, ChannelView::Composite(), ranges).pixels,
                     Pictures().Expected("stack_first_plane_empty.tif.3.0.composite"));
}

// Floats are widened up to their plane's smallest and largest, which the
// automatic range of so few samples reaches.
TEST(PlanesShown, GoThroughAFloatRangeSet)
{
    PictureStack stack = Open("imagej_floats.tif");
    DisplayRanges ranges(1);
    const ShownPlane automatic = stack.Show({1, 0}, ChannelView::Composite(), ranges);
    ASSERT_FALSE(automatic.ranges[0]->wholeSamples);
    EXPECT_EQ(automatic.ranges[0]->range, automatic.ranges[0]->limits);
    // The range already equals its limits, so there is no room to widen into and the channel stays
    // automatic.
    ranges.Widen(automatic.ranges);
    EXPECT_FALSE(ranges.Set(0));
    ranges.Narrow(automatic.ranges);
    ranges.Narrow(0, *ranges.Set(0));
    ranges.Widen(0, *ranges.Set(0));
    const ShownRange set = *ranges.Set(0);
    // Two narrowings leave 0.8 * 0.8 = 0.64 of the width, and widening brings back 0.64 * 1.25 =
    // 0.8. The ends then lie a tenth inside the limits, so nothing is cut off.
    EXPECT_NEAR(set.range.width(), automatic.ranges[0]->range.width() * 0.8, 1e-9);
    const FloatScale scale(set.range);
    ExpectThrough(stack, {1, 0}, stack.Show({1, 0}, ChannelView::Composite(), ranges).pixels,
                  [&](double sample) { return scale(float(sample)); });
}

// A palette shows its own colours, through no range.
TEST(PlanesShown, OfAPaletteHaveNoRange)
{
    PictureStack stack = Open("palette8.tif");
    const ShownPlane shown = stack.Show({0, 0}, ChannelView::Composite(), DisplayRanges(1));
    EXPECT_FALSE(shown.ranges[0]);
}

// Only the channel shown alone has a range for the keys to change.
TEST(PlanesShown, AloneGiveTheRangeOfTheirChannel)
{
    PictureStack stack = Open("imagej_hyperstack.tif");
    // One entry comes back for each channel, and the one not shown is empty. Handing these ranges
    // to `Narrow` would therefore leave channel 0 alone.
    const ShownPlane shown = stack.Show({0, 1}, ChannelView::Alone(1), DisplayRanges(2));
    EXPECT_FALSE(shown.ranges[0]);
    EXPECT_TRUE(shown.ranges[1]);
    EXPECT_TRUE(shown.sixteenBitSamples);
}

} // namespace
