#include "markers/marker_figure.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;

namespace {

std::vector<bool> OpaqueMask(const MarkerFigure &figure)
{
    std::vector<bool> mask;
    for (int y = 0; y < figure.size(); ++y)
        for (int x = 0; x < figure.size(); ++x)
            mask.push_back(figure.Opaque(x, y));
    return mask;
}

bool ClearOrOutside(const MarkerFigure &figure, int x, int y)
{
    return x < 0 || y < 0 || x >= figure.size() || y >= figure.size() || !figure.Opaque(x, y);
}

class GlyphGeometry : public ::testing::TestWithParam<int> {};

// A glyph is its class's colour within a black edge, as the disc is: each
// pixel beside the see-through part or the box's side is black.
TEST_P(GlyphGeometry, IsTheGlyphColourWithinATwoPixelBlackEdge)
{
    const int s = GetParam();
    for (MarkerClass c : kMarkerClasses) {
        const MarkerFigure glyph(s, c, FigureShape::Disc, ClassCue::Glyphs);
        bool filled = false;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                if (!glyph.Opaque(x, y))
                    continue;
                const Rgb colour = glyph.pixels().Pixel(x, y);
                ASSERT_TRUE(colour == kBlack || colour == GlyphColor(c)) << ClassLetter(c) << " " << x << ", " << y;
                filled = filled || colour == GlyphColor(c);
                const bool edge = ClearOrOutside(glyph, x - 1, y) || ClearOrOutside(glyph, x + 1, y)
                                  || ClearOrOutside(glyph, x, y - 1) || ClearOrOutside(glyph, x, y + 1);
                if (edge) {
                    ASSERT_EQ(colour, kBlack) << ClassLetter(c) << " " << x << ", " << y;
                }
            }
        }
        EXPECT_TRUE(filled) << ClassLetter(c);
    }
}

// Each class has an outline of its own at every size the view draws, and
// each is the same on the left as on the right.
TEST_P(GlyphGeometry, DiffersFromClassToClassAndIsMirrored)
{
    const int s = GetParam();
    std::vector<std::vector<bool>> masks;
    for (MarkerClass c : kMarkerClasses) {
        const MarkerFigure glyph(s, c, FigureShape::Disc, ClassCue::Glyphs);
        masks.push_back(OpaqueMask(glyph));
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                ASSERT_EQ(glyph.Opaque(x, y), glyph.Opaque(s - 1 - x, y)) << ClassLetter(c) << " " << x << ", " << y;
    }
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j)
            EXPECT_NE(masks[i], masks[j])
                << ClassLetter(kMarkerClasses[i]) << " and " << ClassLetter(kMarkerClasses[j]);
}

// The marks of a second count take their class's outline too: the ring its
// edge, the cross its edge and both diagonals, never beyond the glyph.
TEST_P(GlyphGeometry, RingsAndCrossesKeepToTheGlyphsOutline)
{
    const int s = GetParam();
    for (MarkerClass c : kMarkerClasses) {
        const MarkerFigure glyph(s, c, FigureShape::Disc, ClassCue::Glyphs);
        const MarkerFigure ring(s, c, FigureShape::Ring, ClassCue::Glyphs);
        const MarkerFigure cross(s, c, FigureShape::Cross, ClassCue::Glyphs);
        bool hollow = false;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const std::string at =
                    std::string(1, ClassLetter(c)) + " " + std::to_string(x) + ", " + std::to_string(y);
                if (ring.Opaque(x, y) || cross.Opaque(x, y)) {
                    ASSERT_TRUE(glyph.Opaque(x, y)) << at;
                }
                if (ring.Opaque(x, y)) {
                    ASSERT_TRUE(cross.Opaque(x, y)) << at;
                    ASSERT_EQ(ring.pixels().Pixel(x, y), GlyphColor(c)) << at;
                }
                // The glyph's black edge is the ring's.
                if (glyph.Opaque(x, y) && glyph.pixels().Pixel(x, y) == kBlack && GlyphColor(c) != kBlack) {
                    ASSERT_TRUE(ring.Opaque(x, y)) << at;
                }
                hollow = hollow || (glyph.Opaque(x, y) && !ring.Opaque(x, y));
            }
        }
        const int mid = s / 2;
        EXPECT_TRUE(hollow) << ClassLetter(c);
        EXPECT_TRUE(cross.Opaque(mid, mid)) << ClassLetter(c);
        EXPECT_EQ(cross.pixels().Pixel(mid, mid), GlyphColor(c)) << ClassLetter(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphGeometry, ::testing::Values(8, 9, 20, 21, 64));

struct GlyphPoints {
    MarkerClass markerClass;
    const char *outline;
    std::vector<std::pair<int, int>> opaque;
    std::vector<std::pair<int, int>> clear;
};

class GlyphOutlines : public ::testing::TestWithParam<GlyphPoints> {};

// At 20 pixels: the box's corners, the middles of its sides and the points
// between tell a circle, a square, a diamond and a triangle apart.
TEST_P(GlyphOutlines, AreTheClasssShape)
{
    const GlyphPoints &points = GetParam();
    const MarkerFigure glyph(20, points.markerClass, FigureShape::Disc, ClassCue::Glyphs);
    for (const auto &[x, y] : points.opaque)
        EXPECT_TRUE(glyph.Opaque(x, y)) << x << ", " << y;
    for (const auto &[x, y] : points.clear)
        EXPECT_FALSE(glyph.Opaque(x, y)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    , GlyphOutlines,
    ::testing::Values(
        // As the round marker: its sides' middles, not its corners.
        GlyphPoints{MarkerClass::R, "Circle", {{0, 10}, {19, 9}, {10, 0}, {9, 19}}, {{1, 1}, {18, 18}, {2, 17}}},
        // A square one pixel inside the box.
        GlyphPoints{
            MarkerClass::G, "Square", {{1, 1}, {18, 1}, {1, 18}, {18, 18}, {1, 10}}, {{0, 0}, {0, 10}, {10, 19}}},
        // Tips on the box's sides, corners and the points between clear.
        GlyphPoints{
            MarkerClass::B, "Diamond", {{0, 10}, {19, 9}, {10, 0}, {9, 19}}, {{1, 1}, {18, 18}, {3, 3}, {16, 4}}},
        // Apex at the top's middle, base along the bottom.
        GlyphPoints{MarkerClass::K,
                    "Triangle",
                    {{9, 1}, {10, 1}, {0, 19}, {19, 19}, {5, 10}},
                    {{0, 0}, {19, 0}, {3, 6}, {16, 6}}}),
    [](const auto &info) { return std::string(info.param.outline); });

// A fine marker's dot is too small for an outline: it stays round, in the
// glyph colour.
TEST(GlyphDot, IsRoundInTheGlyphColour)
{
    for (MarkerClass c : kMarkerClasses) {
        const MarkerFigure round(5, c, FigureShape::Dot);
        const MarkerFigure glyph(5, c, FigureShape::Dot, ClassCue::Glyphs);
        EXPECT_EQ(OpaqueMask(glyph), OpaqueMask(round));
        EXPECT_EQ(glyph.pixels().Pixel(2, 2), GlyphColor(c));
        EXPECT_EQ(glyph.pixels().Pixel(0, 2), kWhite);
    }
}

TEST(GlyphCache, KeepsTheLooksApart)
{
    MarkerFigureCache cache;
    for (const FigureShape shape : {FigureShape::Disc, FigureShape::Ring, FigureShape::Cross, FigureShape::Dot}) {
        const MarkerFigure *glyph = cache.Get(20, MarkerClass::G, shape, ClassCue::Glyphs);
        EXPECT_EQ(glyph, cache.Get(20, MarkerClass::G, shape, ClassCue::Glyphs));
        EXPECT_NE(glyph, cache.Get(20, MarkerClass::G, shape));
    }
}

} // namespace
