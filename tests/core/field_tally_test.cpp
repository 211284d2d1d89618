#include "stereology/field_tally.h"

#include "support/class_letters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;
using tallyra::testing::MessageOf;

namespace {

struct TallyCase {
    const char *name;
    std::int32_t spacing;
    std::int64_t width;
    std::int64_t height;
    std::vector<MarkerLine> markers;
    // "row,column left,top widthxheight R G B K;" per field, in reading order.
    std::string fields;
};

void PrintTo(const TallyCase &c, std::ostream *out) { *out << c.name; }

std::string Describe(const FieldTally &tally)
{
    std::ostringstream out;
    tally.ForEachField([&out](const GridField &f) {
        out << f.row << ',' << f.column << ' ' << f.left << ',' << f.top << ' ' << f.width << 'x' << f.height;
        for (std::uint64_t count : f.counts)
            out << ' ' << count;
        out << ';';
    });
    return out.str();
}

class FieldTallies : public ::testing::TestWithParam<TallyCase> {};

TEST_P(FieldTallies, CountEachMarkerInItsField)
{
    const auto &c = GetParam();
    EXPECT_EQ(Describe(FieldTally(c.spacing, c.width, c.height, c.markers)), c.fields);
}

const TallyCase kTallyCases[] = {
    {"NoMarkers", 10, 20, 10, {}, "0,0 0,0 10x10 0 0 0 0;0,1 10,0 10x10 0 0 0 0;"},
    {"InsideFields", 10, 20, 10, {{R, 3, 4}, {G, 15, 2}, {G, 19, 9}}, "0,0 0,0 10x10 1 0 0 0;0,1 10,0 10x10 0 2 0 0;"},
    {"OnALineCountsToTheRightAndBelow",
     10,
     20,
     20,
     {{R, 10, 5}, {G, 5, 10}, {B, 10, 10}, {K, 9, 9}},
     "0,0 0,0 10x10 0 0 0 1;0,1 10,0 10x10 1 0 0 0;1,0 0,10 10x10 0 1 0 0;1,1 10,10 10x10 0 0 1 0;"},
    {"OnTheRightAndBottomEdgesInTheLastField",
     10,
     20,
     20,
     {{R, 20, 3}, {G, 4, 20}, {B, 20, 20}},
     "0,0 0,0 10x10 0 0 0 0;0,1 10,0 10x10 1 0 0 0;1,0 0,10 10x10 0 1 0 0;1,1 10,10 10x10 0 0 1 0;"},
    {"OffThePictureClampedAsTheImportDoes",
     10,
     20,
     10,
     {{R, -5, -5}, {G, 100, 3}, {B, INT_MIN, INT_MAX}},
     "0,0 0,0 10x10 1 0 1 0;0,1 10,0 10x10 0 1 0 0;"},
    {"NarrowerFieldsAtTheEdges",
     10,
     25,
     12,
     {{K, 24, 11}},
     "0,0 0,0 10x10 0 0 0 0;0,1 10,0 10x10 0 0 0 0;0,2 20,0 5x10 0 0 0 0;"
     "1,0 0,10 10x2 0 0 0 0;1,1 10,10 10x2 0 0 0 0;1,2 20,10 5x2 0 0 0 1;"},
    {"SpacingBeyondThePicture", 50, 20, 10, {{R, 1, 1}, {R, 19, 9}}, "0,0 0,0 20x10 2 0 0 0;"},
    {"SpacingOne", 1, 2, 1, {{G, 1, 0}, {G, 2, 1}}, "0,0 0,0 1x1 0 0 0 0;0,1 1,0 1x1 0 2 0 0;"},
    {"EmptyPicture", 10, 0, 0, {{R, 1, 1}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Grid, FieldTallies, ::testing::ValuesIn(kTallyCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ExtentCase {
    const char *name;
    std::vector<MarkerLine> markers;
    std::int64_t width;
    std::int64_t height;
};

void PrintTo(const ExtentCase &c, std::ostream *out) { *out << c.name; }

class MarkerExtents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(MarkerExtents, HoldEveryMarker)
{
    const auto &c = GetParam();
    EXPECT_EQ(FieldTally::Extent(c.markers), std::make_pair(c.width, c.height));
}

const ExtentCase kExtentCases[] = {
    {"None", {}, 0, 0},
    {"OnePastTheLargestCentre", {{R, 25, 7}, {G, 3, 19}}, 26, 20},
    {"NegativeCentresCountAsZero", {{R, -40, -3}}, 1, 1},
    {"LargestCentre", {{R, INT_MAX, INT_MAX}}, std::int64_t(INT_MAX) + 1, std::int64_t(INT_MAX) + 1},
};

INSTANTIATE_TEST_SUITE_P(Grid, MarkerExtents, ::testing::ValuesIn(kExtentCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BoundCase {
    const char *name;
    std::int32_t spacing;
    std::int64_t width;
    std::int64_t height;
    // Empty when the tally is made.
    std::string message;
};

void PrintTo(const BoundCase &c, std::ostream *out) { *out << c.name; }

class FieldBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(FieldBounds, RefuseMoreFieldsThanTheBound)
{
    const auto &c = GetParam();
    const std::vector<MarkerLine> markers{{R, 1, 1}};
    EXPECT_EQ(MessageOf([&] { FieldTally(c.spacing, c.width, c.height, markers); }), c.message);
}

const BoundCase kBoundCases[] = {
    {"JustTheBound", 1, 4096, 4096, ""},
    {"OneColumnMore", 1, 4097, 4096,
     "A grid of spacing 1 over 4097 x 4096 pixels has 16781312 fields, more than 16777216"},
    // The narrower field at the right edge counts as one.
    {"NarrowFieldCounts", 50, 204801, 204800,
     "A grid of spacing 50 over 204801 x 204800 pixels has 16781312 fields, more than 16777216"},
    {"LargestExtent", 50, std::int64_t(INT_MAX) + 1, std::int64_t(INT_MAX) + 1,
     "A grid of spacing 50 over 2147483648 x 2147483648 pixels has 1844674410806929 fields, more than 16777216"},
    {"LargestSizeAtSpacingOne", 1, INT_MAX, INT_MAX,
     "A grid of spacing 1 over 2147483647 x 2147483647 pixels has 4611686014132420609 fields, more than 16777216"},
};

INSTANTIATE_TEST_SUITE_P(Grid, FieldBounds, ::testing::ValuesIn(kBoundCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
