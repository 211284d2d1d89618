#include "layers/scaled_frame.h"

#include "base/raster.h"
#include "layers/frame_layer.h"
#include "raster_compare.h"

#include <gtest/gtest.h>

#include <string>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kWidth = 131;
constexpr int kHeight = 97;

enum class Drawn { Nothing, Dashed, Solid };

// What the counting rule says of a pixel centre: on the exclusion line of
// some field's frame, else on an inclusion edge of one, else neither.
Drawn RuleAt(const CountingFrame &frame, int x, int y)
{
    const int s = frame.Spacing();
    bool inclusion = false;
    // A frame and its extensions lie within its field and on its border.
    for (int r : {y / s - 1, y / s}) {
        for (int c : {x / s - 1, x / s}) {
            const CountingFrame::Place place = frame.PlaceOf(FieldPlace{r, c}, x, y);
            if (place == CountingFrame::Place::ExclusionLine)
                return Drawn::Solid;
            inclusion = inclusion || place == CountingFrame::Place::InclusionEdge;
        }
    }
    return inclusion ? Drawn::Dashed : Drawn::Nothing;
}

Raster Draw(const CountingFrame &frame, const ViewScale &scale, std::int64_t x0, int width)
{
    const ScaledFrame scaled(frame, kWidth, kHeight, scale, x0, x0 + width);
    Raster view(width, int(scale.ViewLength(kHeight)), kGrey);
    for (int y = 0; y < view.height(); ++y)
        scaled.DrawRow(y, view.Row(y));
    return view;
}

bool IsDrawn(const Raster &view, int x, int y) { return view.Pixel(x, y) != kGrey; }

struct FrameCase {
    const char *name;
    int spacing;
    int side;
};

class FrameAtHundred : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameAtHundred, DrawsEveryEdgePixelOfTheRuleDashedOrSolid)
{
    const CountingFrame frame(GetParam().spacing, GetParam().side, GetParam().side, 0);
    const Raster view = Draw(frame, ViewScale(), 0, kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb pixel = view.Pixel(x, y);
            switch (RuleAt(frame, x, y)) {
            case Drawn::Nothing:
                ASSERT_EQ(pixel, kGrey) << x << ", " << y;
                break;
            case Drawn::Solid:
                ASSERT_EQ(pixel, kBlack) << x << ", " << y;
                break;
            case Drawn::Dashed: {
                // Along a row by x, along a column by y; the top-right
                // corner lies on both, and the column is drawn last.
                const bool onColumn = (x - frame.OffsetX() - frame.Width()) % frame.Spacing() == 0;
                const int along = onColumn ? y : x;
                ASSERT_EQ(pixel, (along / ScaledFrame::kDash) % 2 == 0 ? kBlack : kWhite) << x << ", " << y;
                break;
            }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FrameAtHundred,
                         ::testing::Values(FrameCase{"Half", 20, 10}, FrameCase{"OddRemainder", 17, 8},
                                           FrameCase{"Whole", 12, 12}, FrameCase{"OnePixel", 9, 1},
                                           FrameCase{"NearlyWhole", 30, 29}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScaledFrame, BandsDrawTheColumnsOfTheWholeView)
{
    const CountingFrame frame(20, 10, 10, 0);
    const Raster whole = Draw(frame, ViewScale(), 0, kWidth);
    for (auto [x0, width] : {std::pair<std::int64_t, int>{-7, 40}, {kWidth - 25, 50}, {13, 9}, {35, 1}}) {
        const Raster band = Draw(frame, ViewScale(), x0, width);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::int64_t column = x0 + x;
                const Rgb expected = column >= 0 && column < kWidth ? whole.Pixel(int(column), y) : kGrey;
                ASSERT_EQ(band.Pixel(x, y), expected) << column << ", " << y;
            }
        }
    }
}

class FrameZoomedIn : public ::testing::TestWithParam<int> {};

TEST_P(FrameZoomedIn, LinesStayOnePixelWideAtTheirScaledPlaces)
{
    // Above 100 % the picture line p lies on view line ToView(p) only, the
    // first of those that show its pixel.
    const CountingFrame frame(20, 10, 10, 0);
    const ViewScale scale = ViewScale::Level(GetParam());
    const Raster hundred = Draw(frame, ViewScale(), 0, kWidth);
    const Raster view = Draw(frame, scale, 0, int(scale.ViewLength(kWidth)));
    const auto lineAt = [&](std::int64_t v) { return scale.FirstPictureAt(v) < scale.FirstPictureAt(v + 1); };
    for (int y = 0; y < view.height(); ++y) {
        const auto py = int(scale.FirstPictureAt(y));
        for (int x = 0; x < view.width(); ++x) {
            const auto px = int(scale.FirstPictureAt(x));
            if (!lineAt(y) && !lineAt(x)) {
                ASSERT_FALSE(IsDrawn(view, x, y)) << x << ", " << y;
            } else if (lineAt(y) && lineAt(x) && px < kWidth && py < kHeight) {
                // Where a row and a column line meet, the view shows what
                // 100 % shows.
                ASSERT_EQ(IsDrawn(view, x, y), IsDrawn(hundred, px, py)) << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FrameZoomedIn, ::testing::Values(3, 4, 6, 9));

TEST(ScaledFrame, FarOutDrawsOnlyOnLinesOfTheFrame)
{
    // Lines closer than a screen pixel share one; no pixel lies off every
    // line's scaled place.
    const CountingFrame frame(8, 4, 4, 0);
    const ViewScale scale = ViewScale::Level(-7);
    const Raster view = Draw(frame, scale, 0, int(scale.ViewLength(kWidth)));
    const Raster hundred = Draw(frame, ViewScale(), 0, kWidth);
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (!IsDrawn(view, x, y))
                continue;
            bool lies = false;
            for (auto py = scale.FirstPictureAt(y); py < std::min<std::int64_t>(scale.FirstPictureAt(y + 1), kHeight);
                 ++py)
                for (auto px = scale.FirstPictureAt(x);
                     px < std::min<std::int64_t>(scale.FirstPictureAt(x + 1), kWidth); ++px)
                    lies = lies || IsDrawn(hundred, int(px), int(py));
            ASSERT_TRUE(lies) << x << ", " << y;
        }
    }
}

TEST(FrameLayer, SideStepsByTenPercentWithinItsRangeAndFollowsTheSpacing)
{
    FrameLayer layer;
    EXPECT_EQ(layer.SidePercent(), 50);
    EXPECT_EQ(layer.FrameFor(50).Width(), 25);
    EXPECT_EQ(layer.FrameFor(50).OffsetX(), 12);
    while (layer.Grow()) {
    }
    EXPECT_EQ(layer.SidePercent(), FrameLayer::kLargestPercent);
    EXPECT_EQ(layer.FrameFor(7).Width(), 7);
    while (layer.Shrink()) {
    }
    EXPECT_EQ(layer.SidePercent(), FrameLayer::kSmallestPercent);
    EXPECT_FALSE(layer.Shrink());
    // A tenth of a field of 4 is no pixel; the frame keeps one.
    EXPECT_EQ(layer.FrameFor(4).Width(), 1);
}

} // namespace
