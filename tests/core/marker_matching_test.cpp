#include "markers/marker_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

using namespace tallyra;

namespace {

struct MatchCase {
    const char *name;
    std::vector<MarkerLine> first;
    std::vector<MarkerLine> second;
    std::int32_t radius;
    std::vector<MarkerPair> pairs;
};

void PrintTo(const MatchCase &c, std::ostream *out)
{
    *out << c.name;
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, PairsAsManyAsCanBeAtTheLeastDistance)
{
    const auto &c = GetParam();
    EXPECT_EQ(MatchMarkers(c.first, c.second, c.radius), c.pairs);
}

constexpr MarkerClass R = MarkerClass::R;
constexpr MarkerClass G = MarkerClass::G;

const MatchCase kMatchCases[] = {
    {"BothEmpty", {}, {}, 10, {}},
    {"OneEmpty", {{R, 1, 1}}, {}, 10, {}},
    {"Identical", {{R, 5, 5}, {G, 50, 5}, {R, 5, 50}}, {{R, 5, 5}, {G, 50, 5}, {R, 5, 50}}, 10,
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
};

INSTANTIATE_TEST_SUITE_P(Markers, Matching, ::testing::ValuesIn(kMatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

double Distance(const MarkerLine &a, const MarkerLine &b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

struct Best {
    std::size_t size = 0;
    double distance = 0.0;
};

// Every assignment of the second set's markers to the first set's, tried in turn.
Best Exhaustive(const std::vector<MarkerLine> &first, const std::vector<MarkerLine> &second, std::int32_t radius)
{
    std::vector<int> slots(std::max(first.size(), second.size()));
    std::iota(slots.begin(), slots.end(), 0);
    Best best;
    do {
        Best tried;
        for (std::size_t a = 0; a < first.size(); ++a) {
            const std::size_t b = std::size_t(slots[a]);
            if (b < second.size() && Distance(first[a], second[b]) <= radius) {
                ++tried.size;
                tried.distance += Distance(first[a], second[b]);
            }
        }
        if (tried.size > best.size || (tried.size == best.size && tried.distance < best.distance))
            best = tried;
    } while (std::next_permutation(slots.begin(), slots.end()));
    return best;
}

// Clustered markers, so that groups of several markers link and compete.
std::vector<MarkerLine> Scatter(std::uint32_t &state, std::size_t count)
{
    std::vector<MarkerLine> markers;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        markers.push_back({R, std::int32_t(state >> 28), std::int32_t((state >> 20) & 15)});
    }
    return markers;
}

TEST(MatchingAgainstEveryAssignment, FindsTheSameSizeAndDistance)
{
    std::uint32_t state = 12345;
    for (int trial = 0; trial < 300; ++trial) {
        const auto first = Scatter(state, 1 + trial % 6);
        const auto second = Scatter(state, 1 + trial / 6 % 6);
        const std::int32_t radius = 2 + trial % 9;
        const auto pairs = MatchMarkers(first, second, radius);
        Best found;
        std::vector<bool> usedA(first.size()), usedB(second.size());
        for (const MarkerPair &p : pairs) {
            ASSERT_FALSE(usedA[p.a] || usedB[p.b]) << "trial " << trial << ": a marker paired twice";
            usedA[p.a] = usedB[p.b] = true;
            ASSERT_LE(Distance(first[p.a], second[p.b]), radius) << "trial " << trial;
            ++found.size;
            found.distance += Distance(first[p.a], second[p.b]);
        }
        const Best best = Exhaustive(first, second, radius);
        ASSERT_EQ(found.size, best.size) << "trial " << trial;
        ASSERT_NEAR(found.distance, best.distance, 1e-9) << "trial " << trial;
    }
}

} // namespace
