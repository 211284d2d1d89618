/*
 * Checks how two counts become one, given which of their markers pair up. The fixed counts kA and
 * kB and their pairs go through MergedCount with either count preferred, with and without the
 * unpaired markers.
 */
#include "comparison/merged_count.h"

#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// A: R agreed, G against B's B, K alone. B: R and B paired, R alone.
const std::vector<MarkerLine> kA{{R, 10, 10}, {G, 50, 50}, {K, 300, 300}};
const std::vector<MarkerLine> kB{{B, 52, 50}, {R, 500, 500}, {R, 12, 11}};
// The index into kA comes first, then the one into kB: {0, 2} joins R 10,10 to R 12,11, and {1, 0}
// joins G 50,50 to B 52,50.
const std::vector<MarkerPair> kPairs{{0, 2}, {1, 0}};

struct MergeCase {
    const char *name;
    PreferredCount prefer;
    bool withUnpaired;
    std::vector<MarkerLine> merged;
};

void PrintTo(const MergeCase &c, std::ostream *out) { *out << c.name; }

class MergedCounts : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergedCounts, KeepTheAgreedMarkers)
{
    const auto &c = GetParam();
    EXPECT_EQ(MergedCount(kA, kB, kPairs, c.prefer, c.withUnpaired), c.merged);
}

// The preference decides only the class; the place stays A's, 50,50 even when the class comes from
// the marker at 52,50. Unpaired markers follow the pairs, A's before B's.
const MergeCase kMergeCases[] = {
    {"PairsAtAsPlaceInAsClass", PreferredCount::A, false, {{R, 10, 10}, {G, 50, 50}}},
    {"ClassDisagreementsTakeBsClass", PreferredCount::B, false, {{R, 10, 10}, {B, 50, 50}}},
    {"UnionKeepsTheUnpairedAsPlaced",
     PreferredCount::A,
     true,
     {{R, 10, 10}, {G, 50, 50}, {K, 300, 300}, {R, 500, 500}}},
    {"UnionPreferringB", PreferredCount::B, true, {{R, 10, 10}, {B, 50, 50}, {K, 300, 300}, {R, 500, 500}}},
};

INSTANTIATE_TEST_SUITE_P(Compare, MergedCounts, ::testing::ValuesIn(kMergeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MergedCount, OfNoMarkersIsEmpty) { EXPECT_TRUE(MergedCount({}, {}, {}, PreferredCount::A, true).empty()); }

} // namespace
