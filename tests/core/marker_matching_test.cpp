/*
 * Tests MatchMarkers, which pairs the markers of two counts that lie within a radius of each
 * other: as many pairs as possible, then as many of one class as possible, then the least total
 * distance. Small cases with known pairs come first. Random sets are then measured against a
 * search through the possible assignments, where Scatter makes the input and Achieved scores both
 * answers. Large, crowded sets check the number of pairs of one class, and the last tests check
 * that matching gives up with a message when the work grows too large.
 */
#include "comparison/marker_matching.h"

#include "comparison/matching_budget.h"
#include "support/class_letters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;
using tallyra::testing::MessageOf;

namespace {

// In a pair, the first number is an index into `first` and the second an index into `second`. The
// lists are compared in order, so the expected pairs must be written by rising first index.
struct MatchCase {
    const char *name;
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;
    std::int32_t radius;
    std::vector<MarkerPair> pairs;
};

void PrintTo(const MatchCase &c, std::ostream *out) { *out << c.name; }

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, PairsAsManyAsCanBeThenOfOneClassThenNearest)
{
    const auto &c = GetParam();
    EXPECT_EQ(MatchMarkers(c.first, c.second, c.radius), c.pairs);
}

const MatchCase kMatchCases[] = {
    {"BothEmpty", {}, {}, 10, {}},
    {"OneEmpty", {{R, 1, 1}}, {}, 10, {}},
    {"Identical",
     {{R, 5, 5}, {G, 50, 5}, {R, 5, 50}},
     {{R, 5, 5}, {G, 50, 5}, {R, 5, 50}},
     10,
     {{0, 0}, {1, 1}, {2, 2}}},
    {"NearerOfTwoTaken", {{R, 0, 0}}, {{R, 6, 0}, {R, 3, 0}}, 10, {{0, 1}}},
    {"OneMarkerNearTwoPairsOnce", {{R, 0, 0}, {R, 3, 0}}, {{R, 2, 0}}, 10, {{1, 0}}},
    {"ClassesIgnored", {{R, 0, 0}}, {{G, 2, 0}}, 10, {{0, 0}}},
    // The nearest pair (0 with 5) would leave both others alone: two pairs beat one.
    {"MorePairsBeatNearerPairs", {{R, 0, 0}, {R, 12, 0}}, {{R, 5, 0}, {R, -8, 0}}, 10, {{0, 1}, {1, 0}}},
    {"LeastTotalDistanceAmongTheLargest", {{R, 0, 0}, {R, 3, 0}}, {{R, 5, 0}, {R, 1, 0}}, 10, {{0, 1}, {1, 0}}},
    // The first marker listed holds the only partner until a nearer one takes it over.
    {"LaterNearerMarkerTakesThePartner", {{R, 0, 0}, {R, 9, 0}}, {{R, 5, 0}}, 10, {{1, 0}}},
    // The second pair is cheapest when the first marker gives up its partner
    // for a farther one: 20 - 10 + 30.3 beats 42.2.
    {"ReachesRoundAMatchedPair", {{R, 0, 0}, {R, 30, 0}}, {{R, 10, 0}, {R, -4, 30}}, 50, {{0, 1}, {1, 0}}},
    {"ExactlyAtTheRadius", {{R, 0, 0}}, {{R, 6, 8}}, 10, {{0, 0}}},
    {"JustBeyondTheRadius", {{R, 0, 0}}, {{R, 6, 8}}, 9, {}},
    {"RadiusZeroPairsTheSamePlace", {{R, 4, 4}, {R, 7, 7}}, {{R, 7, 8}, {R, 4, 4}}, 0, {{0, 1}}},
    {"AcrossZero", {{R, -1, -1}, {R, -5, 0}}, {{R, 1, 1}, {R, -9, 0}}, 10, {{0, 0}, {1, 1}}},
    {"FarCornersNeverPair", {{R, INT_MIN, INT_MIN}}, {{R, INT_MAX, INT_MAX}}, INT_MAX, {}},
    {"LargestRadiusAtTheEdge", {{R, INT_MAX, INT_MIN}}, {{R, 0, INT_MIN}}, INT_MAX, {{0, 0}}},
    {"NearTheLargestPositions", {{R, INT_MAX, 0}}, {{R, INT_MAX - 3, 4}}, 5, {{0, 0}}},
    {"Chain", {{R, 0, 0}, {R, 8, 0}, {R, 17, 0}}, {{R, 4, 0}, {R, 12, 0}}, 5, {{0, 0}, {1, 1}}},
    // Two cells side by side, each counted alike by both: the pairs across
    // are nearer, but the pairs of one class are more.
    {"OneClassBeatsLessDistance", {{R, 100, 100}, {G, 106, 100}}, {{R, 104, 102}, {G, 102, 98}}, 10, {{0, 0}, {1, 1}}},
    // The one pair of one class, G with G, would leave both R alone.
    {"MorePairsBeatPairsOfOneClass", {{R, 0, 0}, {G, 16, 0}}, {{G, 8, 0}, {R, 24, 0}}, 10, {{0, 0}, {1, 1}}},
    {"OtherClassWhenNoneOfItsOwnIsNear", {{R, 0, 0}, {G, 30, 0}}, {{G, 2, 0}, {G, 31, 0}}, 10, {{0, 0}, {1, 1}}},
    // Markers at one place pair by class first, the one left over with another class.
    {"StacksAtOnePlace",
     {{R, 5, 5}, {R, 5, 5}, {R, 5, 5}, {G, 5, 5}, {G, 5, 5}},
     {{R, 5, 5}, {R, 5, 5}, {G, 5, 5}, {G, 5, 5}, {G, 5, 5}},
     3,
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    // The first count has more markers here, so the second's look for partners.
    {"StackOfTheLargerCountSharedOut", {{K, 0, 0}, {K, 0, 0}, {K, 0, 0}}, {{K, 3, 0}, {K, -3, 0}}, 5, {{0, 1}, {1, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Markers, Matching, ::testing::ValuesIn(kMatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each difference is taken in double, since that of two far apart 32-bit positions would overflow.
double Distance(const MarkerLine &a, const MarkerLine &b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// What a matching achieves, ordered so that the better compares greater.
struct Achieved {
    std::size_t pairs = 0;
    std::size_t ofOneClass = 0;
    double distance = 0.0;

    // A later measure counts only when the earlier ones tie: two pairs of mixed classes beat one
    // pair of one class, however near. Equal results are not better, so the search keeps the first
    // it met.
    bool BetterThan(const Achieved &o) const
    {
        if (pairs != o.pairs)
            return pairs > o.pairs;
        if (ofOneClass != o.ofOneClass)
            return ofOneClass > o.ofOneClass;
        return distance < o.distance;
    }
    void Add(const MarkerLine &a, const MarkerLine &b)
    {
        ++pairs;
        ofOneClass += a.markerClass == b.markerClass ? 1 : 0;
        distance += Distance(a, b);
    }
};

// Every assignment of the second set's markers to the first set's, tried in turn.
Achieved Exhaustive(const std::vector<MarkerLine> &first, const std::vector<MarkerLine> &second, std::int32_t radius)
{
    // Marker a of the first set gets partner slots[a]; a number past the end of the second set
    // means none. With two markers against one, the order 0, 1 pairs the first marker and leaves
    // the second alone. Taking the larger size lets either set have markers left over.
    std::vector<int> slots(std::max(first.size(), second.size()));
    // The order must start sorted, because next_permutation returns false once it wraps round to
    // the sorted order; from there each order is visited.
    std::iota(slots.begin(), slots.end(), 0);
    Achieved best;
    do {
        Achieved tried;
        for (std::size_t a = 0; a < first.size(); ++a) {
            const std::size_t b = std::size_t(slots[a]);
            // A pair too far apart is dropped, not the whole order, so matchings with fewer pairs
            // are tried as well.
            if (b < second.size() && Distance(first[a], second[b]) <= radius)
                tried.Add(first[a], second[b]);
        }
        if (tried.BetterThan(best))
            best = tried;
    } while (std::next_permutation(slots.begin(), slots.end()));
    return best;
}

// Clustered markers of a few classes, so that groups of several markers
// link and compete; on the small square, many share a place.
std::vector<MarkerLine> Scatter(std::uint32_t &state, std::size_t count, std::uint32_t side, int classes)
{
    // A small linear congruential generator. Unsigned arithmetic wraps by definition, so the
    // numbers are the same on each platform, and the shift drops the low bits, which repeat
    // soonest in such a generator. `below` must not be 0.
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    std::vector<MarkerLine> markers;
    for (std::size_t i = 0; i < count; ++i) {
        const MarkerClass c = kMarkerClasses[next(std::uint32_t(classes))];
        const std::int32_t x = std::int32_t(next(side));
        markers.push_back({c, x, std::int32_t(next(side))});
    }
    return markers;
}

// Positions run from 0 to side - 1 on both axes, and classes are taken from the front of
// kMarkerClasses, so `classes` must not exceed its length.
struct OracleCase {
    const char *name;
    std::uint32_t side;
    int classes;
};

void PrintTo(const OracleCase &c, std::ostream *out) { *out << c.name; }

class MatchingAgainstEveryAssignment : public ::testing::TestWithParam<OracleCase> {};

TEST_P(MatchingAgainstEveryAssignment, FindsAsManyPairsOfOneClassAndTheSameDistance)
{
    const OracleCase &c = GetParam();
    // A fixed seed makes a failing trial repeatable; the state runs on from one trial to the next,
    // so each gets other markers.
    std::uint32_t state = 12345;
    for (int trial = 0; trial < 400; ++trial) {
        // Sizes run from 1 to 6 on both sides and come round after 36 trials, the radius from 0 to
        // 10 after 11. As 36 and 11 share no factor, the first 396 trials meet each combination
        // once. Trial 20 has 3 markers against 4 at radius 9. Six is small enough for the search:
        // 720 orders.
        const auto first = Scatter(state, 1 + trial % 6, c.side, c.classes);
        const auto second = Scatter(state, 1 + trial / 6 % 6, c.side, c.classes);
        const std::int32_t radius = trial % 11;
        const auto pairs = MatchMarkers(first, second, radius);
        Achieved found;
        // Marks the markers already in a pair, as each may be used once on its side.
        std::vector<bool> usedA(first.size()), usedB(second.size());
        for (const MarkerPair &p : pairs) {
            ASSERT_FALSE(usedA[p.a] || usedB[p.b]) << "trial " << trial << ": a marker paired twice";
            usedA[p.a] = usedB[p.b] = true;
            ASSERT_LE(Distance(first[p.a], second[p.b]), radius) << "trial " << trial;
            found.Add(first[p.a], second[p.b]);
        }
        ASSERT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                                   [](const MarkerPair &l, const MarkerPair &r) { return l.a < r.a; }));
        // Several matchings can be equally good, so what they achieve is compared, not the pairs
        // themselves.
        const Achieved best = Exhaustive(first, second, radius);
        ASSERT_EQ(found.pairs, best.pairs) << "trial " << trial;
        ASSERT_EQ(found.ofOneClass, best.ofOneClass) << "trial " << trial;
        // The two sums may add the same distances in another order and round differently, hence
        // the small tolerance.
        ASSERT_NEAR(found.distance, best.distance, 1e-9) << "trial " << trial;
    }
}

// With one class, each pair is of one class and distance alone breaks ties. The squares of side 3
// and 4 have just 9 and 16 places for up to 12 markers.
const OracleCase kOracleCases[] = {
    {"OneClassSpreadOut", 16, 1},    {"TwoClassesSpreadOut", 16, 2},   {"FourClassesSpreadOut", 16, 4},
    {"TwoClassesOnFewPlaces", 3, 2}, {"FourClassesOnFewPlaces", 4, 4},
};

INSTANTIATE_TEST_SUITE_P(Markers, MatchingAgainstEveryAssignment, ::testing::ValuesIn(kOracleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Counts that used to weigh every pair of markers: many at one point, a
// count against itself imported twice, distinct places crowded in one radius.
std::vector<MarkerLine> AtOnePoint(std::size_t count)
{
    std::vector<MarkerLine> markers;
    for (std::size_t i = 0; i < count; ++i)
        markers.push_back({kMarkerClasses[i % 4], 100, 100});
    return markers;
}

// Rows of 256 markers: number 300 lies in column 44 of row 1. The classes change in threes.
std::vector<MarkerLine> OnAGrid(std::size_t count, std::int32_t spacing)
{
    std::vector<MarkerLine> markers;
    for (std::size_t i = 0; i < count; ++i)
        markers.push_back({kMarkerClasses[i % 3], std::int32_t(i % 256) * spacing, std::int32_t(i / 256) * spacing});
    return markers;
}

std::vector<MarkerLine> Twice(std::vector<MarkerLine> markers)
{
    // The size is taken before the loop, since the vector grows while it is read. Marker i comes
    // again at index count + i.
    const std::size_t count = markers.size();
    for (std::size_t i = 0; i < count; ++i)
        markers.push_back(markers[i]);
    return markers;
}

struct CrowdCase {
    const char *name;
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;
    std::int32_t radius;
    // How many pairs must join markers of one class; pairs of mixed classes are not counted.
    std::size_t ofOneClass;
};

void PrintTo(const CrowdCase &c, std::ostream *out) { *out << c.name; }

class CrowdedMatching : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdedMatching, PairsEveryMarkerThatCanPairWithItsOwnClass)
{
    const CrowdCase &c = GetParam();
    std::size_t ofOneClass = 0;
    for (const MarkerPair &p : MatchMarkers(c.first, c.second, c.radius))
        ofOneClass += c.first[p.a].markerClass == c.second[p.b].markerClass ? 1 : 0;
    EXPECT_EQ(ofOneClass, c.ofOneClass);
}

// On the grid, places are 30 apart and the radius is 10, so a marker reaches just its own place,
// where two equal partners wait. In the last case the first count has 10,000 markers of each class
// and the second 7,500, so the second limits the pairs to 4 * 7,500 = 30,000.
const CrowdCase kCrowdCases[] = {
    {"FullStoresAtOnePoint", AtOnePoint(65535), AtOnePoint(65535), 10, 65535},
    {"FullStoreAgainstItselfImportedTwice", OnAGrid(65535, 30), Twice(OnAGrid(65535, 30)), 10, 65535},
    {"StoreImportedTwiceAtOnePoint", Twice(AtOnePoint(20000)), AtOnePoint(30000), 0, 30000},
};

INSTANTIATE_TEST_SUITE_P(Markers, CrowdedMatching, ::testing::ValuesIn(kCrowdCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CrowdedMatching, RefusesWhenTooManyPlacesLieWithinTheRadius)
{
    // A filled square of 256 x 256 places, one pixel apart: at radius 200 a marker has tens of
    // thousands of places within reach.
    const auto places = OnAGrid(65536, 1);
    EXPECT_EQ(MessageOf([&] { MatchMarkers(places, places, 200); }),
              "Too many markers lie within 200 pixels of each other to match them; a smaller radius helps");
}

TEST(MatchingBudgetTest, StopsPastItsSteps)
{
    MatchingBudget budget(7);
    // Spending exactly the limit is still allowed; a throw here, outside MessageOf, would fail the
    // test. One step more is refused, and the radius given to the constructor appears in the
    // message.
    budget.Spend(MatchingBudget::kMostSteps);
    EXPECT_EQ(MessageOf([&] { budget.Spend(1); }),
              "Too many markers lie within 7 pixels of each other to match them; a smaller radius helps");
}

} // namespace
