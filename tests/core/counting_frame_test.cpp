/*
 * Checks which points a counting frame counts, then the numbers built on that rule: the tally per
 * field, the fractionator estimate and its relative error. Tables of named cases feed
 * parameterized tests, which set PlaceOf, told the field, against CountingField, which has to find
 * it. Fixed points pin the edges, corners and extensions of one frame; a scan over several fields
 * then shows that no point is counted twice. The tests share only constants, so they can run in
 * any order.
 */
#include "stereology/counting_frame.h"

#include "stereology/fractionator_estimate.h"
#include "stereology/frame_tally.h"
#include "support/class_letters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;
using tallyra::testing::MessageOf;
using Place = CountingFrame::Place;

namespace {

// Spacing 20, frame 10 x 8: in the field at row 1, column 1 (20 ... 40 both
// ways) the frame's left edge lies at x 25, its right at 35, its top at y 26,
// its bottom at 34.
const CountingFrame kFrame(20, 10, 8, 0);
constexpr FieldPlace kField{1, 1};

struct PointCase {
    const char *name;
    std::int64_t x;
    std::int64_t y;
    Place place;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// instead of the parameter's raw bytes.
void PrintTo(const PointCase &c, std::ostream *out) { *out << c.name; }

class FramePoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(FramePoints, LieWhereTheRuleSaysAndCountOnlyThere)
{
    const auto &c = GetParam();
    EXPECT_EQ(kFrame.PlaceOf(kField, c.x, c.y), c.place);
    // CountingField gives an optional, and an empty one compares unequal to kField. A point
    // counted nowhere therefore passes only if its place is not a counting one.
    EXPECT_EQ(kFrame.CountingField(c.x, c.y) == kField, CountingFrame::Counts(c.place));
}

// The top and right edges count, the left and bottom ones do not, so this frame counts x 26 ... 35
// and y 26 ... 33, 10 x 8 = 80 points. Of the corners only the top right one counts, where both
// counting edges meet. The exclusion line runs on from the left edge up to y 20 and from the right
// edge down to y 40, the field's own limits.
const PointCase kPointCases[] = {
    {"Centre", 30, 30, Place::Inside},
    {"InsideNextToEveryEdge", 26, 27, Place::Inside},
    {"InsideAboveTheBottomEdge", 34, 33, Place::Inside},
    {"TopEdge", 30, 26, Place::InclusionEdge},
    {"AboveTheTopEdge", 30, 25, Place::Outside},
    {"RightEdge", 35, 30, Place::InclusionEdge},
    {"LeftOfTheRightEdge", 34, 30, Place::Inside},
    {"RightOfTheRightEdge", 36, 30, Place::Outside},
    {"LeftEdge", 25, 30, Place::ExclusionLine},
    {"RightOfTheLeftEdge", 26, 30, Place::Inside},
    {"LeftOfTheLeftEdge", 24, 30, Place::Outside},
    {"BottomEdge", 30, 34, Place::ExclusionLine},
    {"AboveTheBottomEdge", 30, 33, Place::Inside},
    {"BelowTheBottomEdge", 30, 35, Place::Outside},
    {"TopLeftCorner", 25, 26, Place::ExclusionLine},
    {"TopRightCorner", 35, 26, Place::InclusionEdge},
    {"BottomRightCorner", 35, 34, Place::ExclusionLine},
    {"BottomLeftCorner", 25, 34, Place::ExclusionLine},
    {"DiagonallyOutsideTopLeft", 24, 25, Place::Outside},
    {"DiagonallyOutsideTopRight", 36, 25, Place::Outside},
    {"DiagonallyOutsideBottomRight", 36, 35, Place::Outside},
    {"DiagonallyOutsideBottomLeft", 24, 35, Place::Outside},
    {"TopEdgeExtendedRightIsNothing", 36, 26, Place::Outside},
    {"RightEdgeExtendedUpIsNothing", 35, 25, Place::Outside},
    {"BottomEdgeExtendedLeftIsNothing", 24, 34, Place::Outside},
    {"BottomEdgeExtendedRightIsNothing", 36, 34, Place::Outside},
    {"LeftEdgeExtendedUp", 25, 25, Place::ExclusionLine},
    {"LeftEdgeExtendedToTheFieldTop", 25, 20, Place::ExclusionLine},
    {"LeftEdgeNotExtendedPastTheFieldTop", 25, 19, Place::Outside},
    {"LeftEdgeNotExtendedDown", 25, 35, Place::Outside},
    {"RightEdgeExtendedDown", 35, 35, Place::ExclusionLine},
    {"RightEdgeExtendedToTheFieldBottom", 35, 40, Place::ExclusionLine},
    {"RightEdgeNotExtendedPastTheFieldBottom", 35, 41, Place::Outside},
};

INSTANTIATE_TEST_SUITE_P(Gundersen, FramePoints, ::testing::ValuesIn(kPointCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct SizeCase {
    const char *name;
    std::int32_t spacing;
    std::int32_t width;
    std::int32_t height;
};

void PrintTo(const SizeCase &c, std::ostream *out) { *out << c.name; }

class FrameSizes : public ::testing::TestWithParam<SizeCase> {};

// Every point around the fields at -1 ... 1 is counted by at most one frame,
// the one CountingField names, and each frame counts width x height points.
TEST_P(FrameSizes, CountEveryPointOnceAtMost)
{
    const auto &c = GetParam();
    const CountingFrame frame(c.spacing, c.width, c.height, 0);
    // Rows and columns -1 ... 1 at index (row + 1) * 3 + column + 1: field (-1, 1) goes to 2, the
    // middle field (0, 0) to 4.
    std::vector<std::int64_t> perField(9, 0);
    for (std::int64_t y = -c.spacing; y < 2 * c.spacing; ++y) {
        for (std::int64_t x = -c.spacing; x < 2 * c.spacing; ++x) {
            std::optional<FieldPlace> counting;
            // The fields one further out are tried too, because a point on the scan's border can
            // belong to them: with spacing 12 and a full-size frame, x -12 is the right edge of
            // column -2 and is counted there.
            for (std::int64_t row = -2; row <= 2; ++row)
                for (std::int64_t column = -2; column <= 2; ++column)
                    if (CountingFrame::Counts(frame.PlaceOf({row, column}, x, y))) {
                        // Fails when a second frame counts the same point, and leaves the test at
                        // once instead of reporting point after point.
                        ASSERT_FALSE(counting) << x << ',' << y;
                        counting = FieldPlace{row, column};
                    }
            ASSERT_EQ(frame.CountingField(x, y), counting) << x << ',' << y;
            if (counting && std::abs(counting->row) <= 1 && std::abs(counting->column) <= 1
                && !(counting->row == 1 && y >= 2 * c.spacing) && !(counting->column == 1 && x >= 2 * c.spacing))
                ++perField[std::size_t((counting->row + 1) * 3 + counting->column + 1)];
        }
    }
    // The middle field lies wholly inside the scan, so its number is complete: 80 for the 10 x 8
    // frame.
    EXPECT_EQ(perField[4], std::int64_t(c.width) * c.height);
}

// Frames of the field's full size tile the plane: every point counts once.
TEST(FullFieldFrames, CountEveryPointExactlyOnce)
{
    // Column 0 counts x 1 ... 7, while x 0 is the right edge of column -1. The scan begins at -15
    // because below zero a division rounding towards zero would pick the wrong field.
    const CountingFrame frame(7, 7, 7, 0);
    for (std::int64_t y = -15; y < 15; ++y)
        for (std::int64_t x = -15; x < 15; ++x)
            EXPECT_TRUE(frame.CountingField(x, y)) << x << ',' << y;
}

// OddMargins leaves 11 and 13 pixels, which do not halve evenly. OnePixel has no interior: in
// field (0, 0) it counts only its top right corner, (3, 2).
const SizeCase kSizeCases[] = {
    {"EvenMargins", 20, 10, 8}, {"OddMargins", 20, 9, 7},       {"FullField", 12, 12, 12},
    {"OnePixel", 5, 1, 1},      {"OneWideFullHeight", 6, 1, 6},
};

INSTANTIATE_TEST_SUITE_P(Gundersen, FrameSizes, ::testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RefusalCase {
    const char *name;
    std::int32_t spacing;
    std::int32_t width;
    std::int32_t height;
    std::int32_t guard;
    const char *message; // empty when the frame fits
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class FrameFits : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FrameFits, OnlyWithinTheGuardedField)
{
    const auto &c = GetParam();
    EXPECT_EQ(MessageOf([&] { CountingFrame(c.spacing, c.width, c.height, c.guard); }), c.message);
}

// The guard applies on both sides: 40 + 2 x 5 = 50 just fits, 40 + 2 x 6 = 52 does not. A width of
// 0 and a negative guard are refused although their sums would fit.
const RefusalCase kRefusalCases[] = {
    {"FullField", 50, 50, 50, 0, ""},
    {"GuardLeavesRoom", 50, 40, 30, 5, ""},
    {"WiderThanTheField", 50, 51, 10, 0,
     "The counting frame 51 x 10 with a guard of 0 pixels does not fit a field of 50 x 50 pixels"},
    {"TallerThanTheField", 50, 10, 51, 0,
     "The counting frame 10 x 51 with a guard of 0 pixels does not fit a field of 50 x 50 pixels"},
    {"GuardTooWide", 50, 40, 30, 6,
     "The counting frame 40 x 30 with a guard of 6 pixels does not fit a field of 50 x 50 pixels"},
    {"NoWidth", 50, 0, 10, 0,
     "The counting frame 0 x 10 with a guard of 0 pixels does not fit a field of 50 x 50 pixels"},
    {"NegativeGuard", 50, 10, 10, -1,
     "The counting frame 10 x 10 with a guard of -1 pixels does not fit a field of 50 x 50 pixels"},
};

INSTANTIATE_TEST_SUITE_P(Gundersen, FrameFits, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CountingFrame, AreaFractionIsTheFramesShareOfTheField)
{
    EXPECT_DOUBLE_EQ(CountingFrame(20, 10, 8, 0).AreaFraction(), 0.2);
}

// Writes each field as its row, column and counts in the order R, G, B, K, so one comparison
// covers both the numbers and the order of the visit. A field that counts nothing is visited too.
std::string Describe(const FrameTally &tally)
{
    std::ostringstream out;
    tally.ForEachField([&out](const GridField &f) {
        out << f.row << ',' << f.column;
        for (std::uint64_t count : f.counts)
            out << ' ' << count;
        out << ';';
    });
    return out.str();
}

// Frames 10 x 8 in fields of 20 over 40 x 30: the first row's frames span
// x 5 ... 15 and 25 ... 35, y 6 ... 14; the second row's y 26 ... 34, cut
// by the picture's bottom at 30.
TEST(FrameTally, CountsWhatEachFieldsFrameCounts)
{
    const std::vector<MarkerLine> markers{
        {R, 10, 10}, // inside the first frame
        {G, 15, 6},  // its top-right corner
        {R, 5, 10},  // its left edge
        {K, 10, 14}, // its bottom edge
        {R, 2, 2},   // between frames
        {G, 30, 6},  // the second frame's top edge
        {K, 35, 29}, // the fourth frame's right edge
        {R, 99, 28}, // clamped to x 40, off every frame
        {G, 33, 99}, // clamped to y 30, inside the fourth frame
    };
    EXPECT_EQ(Describe(FrameTally(CountingFrame(20, 10, 8, 0), 40, 30, markers)),
              "0,0 1 1 0 0;0,1 0 1 0 0;1,0 0 0 0 0;1,1 0 1 0 1;");
}

TEST(FractionatorNumber, DividesTheSumByEveryFraction)
{
    // 30 / (0.5 x 0.25 x 0.2) = 30 / 0.025 = 1200; with no fractions the divisor is 1.
    EXPECT_DOUBLE_EQ(FractionatorNumber(30, {0.5, 0.25, 0.2}), 1200);
    EXPECT_DOUBLE_EQ(FractionatorNumber(30, {}), 30);
}

struct CeCase {
    const char *name;
    std::vector<std::uint64_t> counts;
    std::optional<double> ce;
};

void PrintTo(const CeCase &c, std::ostream *out) { *out << c.name; }

class SystematicCes : public ::testing::TestWithParam<CeCase> {};

TEST_P(SystematicCes, FollowGundersenEtAl1999)
{
    const auto &c = GetParam();
    const auto ce = SystematicCe(c.counts);
    // Stops here when only one side has a value, so c.ce is not dereferenced empty below.
    ASSERT_EQ(ce.has_value(), c.ce.has_value());
    if (ce) {
        EXPECT_DOUBLE_EQ(*ce, *c.ce);
    }
}

// A sums the squared counts, B the products of neighbours, C those of counts two apart; the noise
// is the plain sum. The systematic term is (3 (A - noise) - 4 B + C) / 240, for {2, 4, 3, 1} (60 -
// 92 + 10) / 240. The root of noise plus term is divided by the sum, so a sum of 0 has no result.
const CeCase kCeCases[] = {
    // A 200, B 0, C 100, noise 20: VarSURS (3 x 180 + 100) / 240 = 640 / 240.
    {"Alternating", {10, 0, 10, 0}, std::sqrt(20 + 640.0 / 240) / 20},
    // A 30, B 23, C 10, noise 10: VarSURS -22 / 240 counts as 0.
    {"NegativeSystematicTermIsNoiseAlone", {2, 4, 3, 1}, std::sqrt(10.0) / 10},
    {"OneField", {9}, std::sqrt(9 + 3 * (81 - 9) / 240.0) / 9},
    {"NothingCounted", {0, 0, 0}, std::nullopt},
    {"NoFields", {}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Stereology, SystematicCes, ::testing::ValuesIn(kCeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
