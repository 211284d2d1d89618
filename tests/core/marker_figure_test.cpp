#include "markers/marker_figure.h"

#include <gtest/gtest.h>

using namespace tallyra;

namespace {

class MarkerFigureGeometry : public ::testing::TestWithParam<int> {};

TEST_P(MarkerFigureGeometry, RingTouchesEveryEdgeTwoPixelsDeep)
{
    const int s = GetParam();
    const MarkerFigure figure(s, MarkerClass::R);
    const int mid = s / 2;
    for (int edge : {0, 1, s - 2, s - 1}) {
        EXPECT_TRUE(figure.Opaque(edge, mid)) << edge;
        EXPECT_EQ(figure.pixels().Pixel(edge, mid), kBlack) << edge;
        EXPECT_EQ(figure.pixels().Pixel(mid, edge), kBlack) << edge;
    }
    EXPECT_EQ(figure.pixels().Pixel(2, mid), ClassColor(MarkerClass::R));
    EXPECT_EQ(figure.pixels().Pixel(mid, s - 3), ClassColor(MarkerClass::R));
    EXPECT_FALSE(figure.Opaque(0, 0));
    EXPECT_FALSE(figure.Opaque(s - 1, s - 1));
}

TEST_P(MarkerFigureGeometry, IsSymmetricAndOnlyFillRingOrClear)
{
    const int s = GetParam();
    const MarkerFigure figure(s, MarkerClass::G);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            const bool opaque = figure.Opaque(x, y);
            const Rgb c = figure.pixels().Pixel(x, y);
            ASSERT_EQ(opaque, figure.Opaque(s - 1 - x, y));
            ASSERT_EQ(opaque, figure.Opaque(x, s - 1 - y));
            ASSERT_EQ(opaque, figure.Opaque(y, x));
            ASSERT_EQ(c, figure.pixels().Pixel(s - 1 - x, s - 1 - y));
            if (opaque) {
                ASSERT_TRUE(c == kBlack || c == ClassColor(MarkerClass::G));
            }
        }
    }
}

TEST_P(MarkerFigureGeometry, RowSpansDrawExactlyTheOpaquePixels)
{
    const int s = GetParam();
    const MarkerFigure figure(s, MarkerClass::B);
    for (int y = 0; y < s; ++y) {
        std::vector<std::uint8_t> row(std::size_t(s) * 3, 200);
        figure.DrawRow(row.data(), y, 0, s);
        for (int x = 0; x < s; ++x) {
            const Rgb drawn{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
            const Rgb expected = figure.Opaque(x, y) ? figure.pixels().Pixel(x, y) : Rgb{200, 200, 200};
            ASSERT_EQ(drawn, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MarkerFigureGeometry, ::testing::Values(8, 9, 20, 21, 100));

TEST(MarkerFigure, BlackClassIsASolidDisc)
{
    const MarkerFigure figure(20, MarkerClass::K);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (figure.Opaque(x, y)) {
                ASSERT_EQ(figure.pixels().Pixel(x, y), kBlack);
            }
}

TEST(MarkerFigureCache, MakesEachFigureOnceAndNoneForInvalidSizes)
{
    MarkerFigureCache cache;
    EXPECT_EQ(cache.Get(20, MarkerClass::R), cache.Get(20, MarkerClass::R));
    EXPECT_NE(cache.Get(20, MarkerClass::R), cache.Get(20, MarkerClass::G));
    EXPECT_EQ(cache.Get(0, MarkerClass::R), nullptr);
    EXPECT_EQ(cache.Get(-5, MarkerClass::R), nullptr);
}

TEST(MarkerFigureCache, KeepsTheFiguresOfTheLastSizesAskedForOnly)
{
    MarkerFigureCache cache;
    for (std::int32_t size : {20, 25, 32}) {
        cache.Get(size, MarkerClass::R);
        cache.Get(size, MarkerClass::G);
    }
    const MarkerFigure *kept = cache.Get(25, MarkerClass::G);
    EXPECT_EQ(cache.FigureCount(), 6u);
    // A fourth size drops the one asked for longest ago, 20, not 25.
    cache.Get(40, MarkerClass::R);
    EXPECT_EQ(cache.FigureCount(), 5u);
    EXPECT_EQ(cache.Get(25, MarkerClass::G), kept);
    // Asking for the newest size again drops nothing.
    for (int i = 0; i < 10; ++i)
        cache.Get(25, MarkerClass::R);
    EXPECT_EQ(cache.FigureCount(), 5u);
}

} // namespace
