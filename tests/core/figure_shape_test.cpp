#include "markers/marker_figure.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace tallyra;

namespace {

class FigureShapes : public ::testing::TestWithParam<std::tuple<FigureShape, int>> {
protected:
    FigureShape shape() const { return std::get<0>(GetParam()); }
    int size() const { return std::get<1>(GetParam()); }
};

TEST_P(FigureShapes, StayWithinTheMarkersOutlineAndAreSymmetric)
{
    const int s = size();
    const MarkerFigure disc(s, MarkerClass::G);
    const MarkerFigure figure(s, MarkerClass::G, shape());
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            const bool opaque = figure.Opaque(x, y);
            if (opaque) {
                ASSERT_TRUE(disc.Opaque(x, y)) << x << ", " << y;
            }
            ASSERT_EQ(opaque, figure.Opaque(s - 1 - x, y));
            ASSERT_EQ(opaque, figure.Opaque(x, s - 1 - y));
            ASSERT_EQ(opaque, figure.Opaque(y, x));
        }
    }
}

TEST_P(FigureShapes, AreDrawnInTheClassColourEvenForBlack)
{
    const int s = size();
    for (MarkerClass c : kMarkerClasses) {
        const MarkerFigure figure(s, c, shape());
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                if (figure.Opaque(x, y)) {
                    ASSERT_EQ(figure.pixels().Pixel(x, y), ClassColor(c)) << x << ", " << y;
                }
    }
}

TEST_P(FigureShapes, RowRunsDrawExactlyTheOpaquePixels)
{
    const int s = size();
    const MarkerFigure figure(s, MarkerClass::B, shape());
    // From every starting column, so that runs cut at either end draw right.
    for (int y = 0; y < s; ++y) {
        for (int from = 0; from < s; ++from) {
            std::vector<std::uint8_t> row(std::size_t(s - from) * 3, 200);
            figure.DrawRow(row.data(), y, from, s);
            for (int x = from; x < s; ++x) {
                const std::uint8_t *p = &row[std::size_t(x - from) * 3];
                const Rgb expected = figure.Opaque(x, y) ? figure.pixels().Pixel(x, y) : Rgb{200, 200, 200};
                ASSERT_EQ((Rgb{p[0], p[1], p[2]}), expected) << x << ", " << y << " from " << from;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RingsAndCrosses, FigureShapes,
                         ::testing::Combine(::testing::Values(FigureShape::Ring, FigureShape::Cross,
                                                              FigureShape::DashedRing),
                                            ::testing::Values(8, 9, 20, 21, 64)));

TEST(RingShape, IsHollowWithAnEdgeOfAtLeastTwoPixels)
{
    for (int s : {8, 20, 21, 64}) {
        const MarkerFigure ring(s, MarkerClass::R, FigureShape::Ring);
        const int mid = s / 2;
        EXPECT_FALSE(ring.Opaque(mid, mid)) << s;
        EXPECT_FALSE(ring.Opaque(mid - 1, mid - 1)) << s;
        for (int edge : {0, 1, s - 2, s - 1}) {
            EXPECT_TRUE(ring.Opaque(edge, mid)) << s << " at " << edge;
            EXPECT_TRUE(ring.Opaque(mid, edge)) << s << " at " << edge;
        }
    }
}

TEST(CrossShape, FollowsBothDiagonalsAndLeavesTheMiddleOfEachSide)
{
    for (int s : {8, 20, 21, 64}) {
        const MarkerFigure cross(s, MarkerClass::K, FigureShape::Cross);
        const int mid = s / 2;
        for (int i = s / 4; i < s - s / 4; ++i) {
            EXPECT_TRUE(cross.Opaque(i, i)) << s << " at " << i;
            EXPECT_TRUE(cross.Opaque(i, s - 1 - i)) << s << " at " << i;
        }
        for (int edge : {0, s - 1}) {
            EXPECT_FALSE(cross.Opaque(edge, mid)) << s;
            EXPECT_FALSE(cross.Opaque(mid, edge)) << s;
        }
    }
}

// A proposal's ring is the ring in dashes, a rejected one's cross the cross
// in grey, and the halo a ring white outside and black inside.
TEST(ProposalShapes, AreTheRingInDashesTheCrossInGreyAndAHollowHalo)
{
    for (int s : {9, 16, 28, 64}) {
        const MarkerFigure ring(s, MarkerClass::G, FigureShape::Ring);
        const MarkerFigure dashed(s, MarkerClass::G, FigureShape::DashedRing);
        const MarkerFigure cross(s, MarkerClass::G, FigureShape::Cross);
        const MarkerFigure grey(s, MarkerClass::G, FigureShape::GreyCross);
        const MarkerFigure halo(s, MarkerClass::G, FigureShape::Halo);
        int ringPixels = 0;
        int dashPixels = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                ringPixels += ring.Opaque(x, y);
                dashPixels += dashed.Opaque(x, y);
                ASSERT_TRUE(!dashed.Opaque(x, y) || ring.Opaque(x, y)) << s << ": " << x << ", " << y;
                if (dashed.Opaque(x, y)) {
                    ASSERT_EQ(dashed.pixels().Pixel(x, y), ClassColor(MarkerClass::G));
                }
                ASSERT_EQ(grey.Opaque(x, y), cross.Opaque(x, y));
                if (grey.Opaque(x, y)) {
                    ASSERT_EQ(grey.pixels().Pixel(x, y), kGrey);
                }
                ASSERT_EQ(halo.Opaque(x, y), ring.Opaque(x, y));
            }
        // Dashes and gaps, neither much longer than the other.
        EXPECT_GT(dashPixels, ringPixels / 3) << s;
        EXPECT_LE(dashPixels, 2 * ringPixels / 3) << s;
        const int mid = s / 2;
        EXPECT_EQ(halo.pixels().Pixel(0, mid), kWhite) << s;
        EXPECT_EQ(halo.pixels().Pixel(mid, s - 1), kWhite) << s;
        EXPECT_FALSE(halo.Opaque(mid, mid));
        bool black = false;
        for (int x = 0; x < mid; ++x)
            black = black || (halo.Opaque(x, mid) && halo.pixels().Pixel(x, mid) == kBlack);
        EXPECT_TRUE(black) << s;
    }
}

// The dot fills its whole circle: the class colour within a white ring one
// pixel wide, so that it shows on dark and light photos alike.
TEST(DotShape, IsTheClassColourInAOnePixelWhiteRing)
{
    for (int s : {5, 7}) {
        for (MarkerClass c : kMarkerClasses) {
            const MarkerFigure dot(s, c, FigureShape::Dot);
            for (int y = 0; y < s; ++y) {
                for (int x = 0; x < s; ++x) {
                    ASSERT_EQ(dot.Opaque(x, y), MarkerFigure::InCircle(s, x, y)) << s << ": " << x << ", " << y;
                    if (!dot.Opaque(x, y))
                        continue;
                    // The ring: a pixel that has a clear or outside 4-neighbour.
                    const bool edge = !MarkerFigure::InCircle(s, x - 1, y) || !MarkerFigure::InCircle(s, x + 1, y)
                                      || !MarkerFigure::InCircle(s, x, y - 1) || !MarkerFigure::InCircle(s, x, y + 1);
                    ASSERT_EQ(dot.pixels().Pixel(x, y), edge ? kWhite : ClassColor(c)) << s << ": " << x << ", " << y;
                }
            }
        }
    }
    // Five pixels: a 3 x 3 core, the ring round it without the corners.
    const MarkerFigure five(5, MarkerClass::R, FigureShape::Dot);
    EXPECT_FALSE(five.Opaque(0, 0));
    EXPECT_EQ(five.pixels().Pixel(1, 1), ClassColor(MarkerClass::R));
    EXPECT_EQ(five.pixels().Pixel(0, 1), kWhite);
    EXPECT_EQ(five.pixels().Pixel(2, 0), kWhite);
}

TEST(FigureShapeCache, KeepsOneFigurePerShape)
{
    MarkerFigureCache cache;
    const MarkerFigure *ring = cache.Get(20, MarkerClass::R, FigureShape::Ring);
    EXPECT_EQ(ring, cache.Get(20, MarkerClass::R, FigureShape::Ring));
    EXPECT_NE(ring, cache.Get(20, MarkerClass::R));
    EXPECT_NE(ring, cache.Get(20, MarkerClass::R, FigureShape::Cross));
    EXPECT_NE(ring, cache.Get(20, MarkerClass::R, FigureShape::Dot));
    EXPECT_EQ(cache.Get(0, MarkerClass::R, FigureShape::Cross), nullptr);
}

} // namespace
