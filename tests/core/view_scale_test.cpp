#include "base/view_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace tallyra;

namespace {

constexpr std::int64_t kUnit = ViewScale::kUnit;

TEST(ViewScaleLevels, PowersOfTwoAreExactAndStepsAreEven)
{
    EXPECT_EQ(ViewScale::Smallest().units(), kUnit / 64);
    EXPECT_EQ(ViewScale::Level(-3).units(), kUnit / 2);
    EXPECT_EQ(ViewScale::Level(0), ViewScale());
    EXPECT_EQ(ViewScale::Level(3).units(), kUnit * 2);
    EXPECT_EQ(ViewScale::Largest().units(), kUnit * 16);
    for (int k = ViewScale::kFirstLevel; k < ViewScale::kLastLevel; ++k) {
        const double step = ViewScale::Level(k + 1).Factor() / ViewScale::Level(k).Factor();
        EXPECT_NEAR(step, std::cbrt(2.0), 1e-3) << k;
    }
    EXPECT_THROW(ViewScale::Level(ViewScale::kFirstLevel - 1), std::out_of_range);
    EXPECT_THROW(ViewScale::Level(ViewScale::kLastLevel + 1), std::out_of_range);
}

struct StepCase {
    const char *name;
    ViewScale from;
    ViewScale in;
    ViewScale out;
};

class ViewScaleSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ViewScaleSteps, GoToTheNextLevel)
{
    EXPECT_EQ(GetParam().from.ZoomedIn(), GetParam().in);
    EXPECT_EQ(GetParam().from.ZoomedOut(), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    , ViewScaleSteps,
    ::testing::Values(StepCase{"Hundred", ViewScale(), ViewScale::Level(1), ViewScale::Level(-1)},
                      StepCase{"Half", ViewScale::Level(-3), ViewScale::Level(-2), ViewScale::Level(-4)},
                      StepCase{"Smallest", ViewScale::Smallest(), ViewScale::Level(-17), ViewScale::Smallest()},
                      StepCase{"Largest", ViewScale::Largest(), ViewScale::Largest(), ViewScale::Level(11)},
                      // 0.24, between 2^(-7/3) = 0.198 and 2^(-6/3) = 0.25.
                      StepCase{"FitBetweenLevels", ViewScale::Fit(8000, 6000, 1920, 1440), ViewScale::Level(-6),
                               ViewScale::Level(-7)}),
    [](const auto &info) { return std::string(info.param.name); });

struct FitCase {
    const char *name;
    std::int64_t pictureWidth, pictureHeight, viewWidth, viewHeight;
    std::int64_t units;
};

class ViewScaleFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewScaleFit, IsTheLargestScaleThatFitsWithinTheLevels)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(ViewScale::Fit(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight).units(), c.units);
}

TEST_P(ViewScaleFit, LeavesThePictureInsideTheView)
{
    const FitCase &c = GetParam();
    const ViewScale fit = ViewScale::Fit(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight);
    if (fit == ViewScale::Smallest())
        return;
    EXPECT_LE(fit.ViewLength(c.pictureWidth), c.viewWidth);
    EXPECT_LE(fit.ViewLength(c.pictureHeight), c.viewHeight);
}

INSTANTIATE_TEST_SUITE_P(, ViewScaleFit,
                         ::testing::Values(
                             // 1080 * 65536 / 6000 = 11796.48: the height decides.
                             FitCase{"WideMicrograph", 8000, 6000, 1920, 1080, 11796},
                             FitCase{"TallPicture", 1000, 3000, 1920, 1000, 21845},
                             FitCase{"ExactHalf", 1400, 800, 700, 400, kUnit / 2},
                             FitCase{"TinyPictureStopsAtLargest", 10, 10, 1920, 1080, kUnit * 16},
                             FitCase{"HugePictureStopsAtSmallest", 1000000, 1000000, 800, 600, kUnit / 64},
                             FitCase{"NoViewStopsAtSmallest", 640, 480, 0, 0, kUnit / 64},
                             FitCase{"EmptyPictureAtHundred", 0, 0, 800, 600, kUnit}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ViewScaleAtHundred, EveryMappingIsTheIdentity)
{
    const ViewScale one;
    for (std::int64_t v : {std::int64_t(-1000001), std::int64_t(-7), std::int64_t(-1), std::int64_t(0), std::int64_t(1),
                           std::int64_t(639), std::int64_t(65535), std::int64_t(1) << 33}) {
        EXPECT_EQ(one.ToView(v), v);
        EXPECT_EQ(one.ToPicture(v), v);
        EXPECT_EQ(one.FirstPictureAt(v), v);
        EXPECT_EQ(one.ViewLength(v), v);
        EXPECT_EQ(one.Rescale(v, one), v);
    }
    const IntRect r{-5, 3, 17, 40};
    EXPECT_EQ(one.ToView(r), r);
    EXPECT_EQ(one.ToPicture(r), r);
}

// Every level and two fit scales that are no level.
std::vector<ViewScale> AllScales()
{
    std::vector<ViewScale> scales;
    for (int k = ViewScale::kFirstLevel; k <= ViewScale::kLastLevel; ++k)
        scales.push_back(ViewScale::Level(k));
    scales.push_back(ViewScale::Fit(3000, 3000, 1000, 1000));
    scales.push_back(ViewScale::Fit(1000, 1000, 1700, 1700));
    return scales;
}

class ViewScaleMapping : public ::testing::TestWithParam<ViewScale> {};

TEST_P(ViewScaleMapping, ViewPixelsShowPicturePixelsInOrderWithoutGaps)
{
    const ViewScale s = GetParam();
    std::int64_t previous = s.ToPicture(-201);
    for (std::int64_t v = -200; v <= 2000; ++v) {
        const std::int64_t p = s.ToPicture(v);
        // Magnified, each picture pixel in turn; reduced, skipping the
        // pixels that the area averages in between.
        ASSERT_GE(p, previous) << v;
        if (s.Magnifies()) {
            ASSERT_LE(p - previous, 1) << v;
        }
        previous = p;
        // The pixel's own view pixels run from ViewLength(p) to ViewLength(p + 1).
        if (!s.Reduces()) {
            ASSERT_LE(s.ViewLength(p), v);
            ASSERT_LT(v, s.ViewLength(p + 1));
        }
    }
}

TEST_P(ViewScaleMapping, FirstPictureAtIsTheFirstPointInTheViewPixelOrAfter)
{
    const ViewScale s = GetParam();
    for (std::int64_t v = -300; v <= 3000; v += 7) {
        const std::int64_t p = s.FirstPictureAt(v);
        ASSERT_GE(s.ToView(p), v) << v;
        ASSERT_LT(s.ToView(p - 1), v) << v;
    }
}

TEST_P(ViewScaleMapping, ThePictureEndsWhereItsExtentEnds)
{
    const ViewScale s = GetParam();
    for (std::int64_t length : {1, 2, 3, 5, 640, 641, 8000, 65500}) {
        const std::int64_t extent = s.ViewLength(length);
        ASSERT_GE(extent, 1) << length;
        EXPECT_LT(s.ToPicture(extent - 1), length) << length;
        EXPECT_GE(s.ToPicture(extent), length) << length;
    }
    EXPECT_EQ(s.ToPicture(0), 0);
    EXPECT_LT(s.ToPicture(-1), 0);
}

TEST_P(ViewScaleMapping, RectanglesCoverWhatTheyShow)
{
    const ViewScale s = GetParam();
    for (const IntRect picture : {IntRect{0, 0, 1, 1}, IntRect{-3, 5, 10, 9}, IntRect{100, 200, 131, 257}}) {
        const IntRect view = s.ToView(picture);
        ASSERT_FALSE(view.empty());
        // Every view pixel of the rectangle shows a picture pixel that the
        // way back covers; magnified, exactly the rectangle comes back.
        const IntRect back = s.ToPicture(view);
        EXPECT_LE(back.x0, picture.x0);
        EXPECT_GE(back.x1, picture.x1);
        EXPECT_LE(back.y0, picture.y0);
        EXPECT_GE(back.y1, picture.y1);
        if (!s.Reduces()) {
            EXPECT_EQ(back, picture);
            EXPECT_EQ(s.ToPicture(view.x0), picture.x0);
            EXPECT_EQ(s.ToPicture(view.x1 - 1), picture.x1 - 1);
        }
    }
}

TEST_P(ViewScaleMapping, ZoomingInAndBackReturnsToTheSameViewPixel)
{
    const ViewScale s = GetParam();
    for (const ViewScale larger : {s.ZoomedIn(), s.ZoomedIn().ZoomedIn(), ViewScale::Largest()}) {
        if (larger < s)
            continue;
        for (std::int64_t v = -50; v <= 3000; v += 3)
            ASSERT_EQ(s.Rescale(larger.Rescale(v, s), larger), v) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(, ViewScaleMapping, ::testing::ValuesIn(AllScales()),
                         [](const auto &info) { return "Units" + std::to_string(info.param.units()); });

struct RescaleCase {
    const char *name;
    ViewScale from, to;
    std::int64_t view, expected;
};

class ViewScaleRescale : public ::testing::TestWithParam<RescaleCase> {};

TEST_P(ViewScaleRescale, KeepsTheCentreOfTheViewPixelInPlace)
{
    const RescaleCase &c = GetParam();
    EXPECT_EQ(c.to.Rescale(c.view, c.from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, ViewScaleRescale,
                         ::testing::Values(
                             // Pixel 100's centre lies in the middle of its 2 x 2 block.
                             RescaleCase{"HundredToTwo", ViewScale(), ViewScale::Level(3), 100, 201},
                             RescaleCase{"HundredToSixteen", ViewScale(), ViewScale::Largest(), 100, 1608},
                             RescaleCase{"TwoToHundred", ViewScale::Level(3), ViewScale(), 201, 100},
                             RescaleCase{"HundredToHalf", ViewScale(), ViewScale::Level(-3), 101, 50},
                             RescaleCase{"LeftOfThePicture", ViewScale(), ViewScale::Level(3), -1, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
