#include "comparison/count_agreement.h"

#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct AgreementCase {
    const char *name;
    std::vector<MarkerLine> a;
    std::vector<MarkerLine> b;
    std::vector<MarkerPair> pairs;
    // "A B matched other_class only_A only_B dice;" per class, then the total.
    std::string rows;
    // The pairs by A's class, then B's, row by row.
    std::string confusion;
};

void PrintTo(const AgreementCase &c, std::ostream *out) { *out << c.name; }

std::string Describe(const Agreement &a)
{
    std::ostringstream out;
    out << a.inA << ' ' << a.inB << ' ' << a.matched << ' ' << a.otherClass << ' ' << a.onlyInA << ' ' << a.onlyInB
        << ' ';
    if (const auto dice = a.Dice()) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", *dice);
        out << text;
    } else {
        out << '-';
    }
    return out.str() + ';';
}

class CountAgreements : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(CountAgreements, CountEachPairOnce)
{
    const auto &c = GetParam();
    const CountAgreement agreement = CompareCounts(c.a, c.b, c.pairs);
    std::string rows;
    for (const Agreement &row : agreement.classes)
        rows += Describe(row);
    EXPECT_EQ(rows + Describe(agreement.total), c.rows);
    std::string confusion;
    for (const auto &row : agreement.pairs) {
        for (std::uint64_t count : row)
            confusion += std::to_string(count) + ' ';
        confusion += ';';
    }
    EXPECT_EQ(confusion, c.confusion);
}

const AgreementCase kAgreementCases[] = {
    {"NoMarkersNoDice",
     {},
     {},
     {},
     "0 0 0 0 0 0 -;0 0 0 0 0 0 -;0 0 0 0 0 0 -;0 0 0 0 0 0 -;0 0 0 0 0 0 -;",
     "0 0 0 0 ;0 0 0 0 ;0 0 0 0 ;0 0 0 0 ;"},
    {"AllAlike",
     {{R, 1, 1}, {K, 5, 5}},
     {{K, 5, 5}, {R, 1, 1}},
     {{0, 1}, {1, 0}},
     "1 1 1 0 0 0 1.000;0 0 0 0 0 0 -;0 0 0 0 0 0 -;1 1 1 0 0 0 1.000;2 2 2 0 0 0 1.000;",
     "1 0 0 0 ;0 0 0 0 ;0 0 0 0 ;0 0 0 1 ;"},
    // Counted in the row of A's class only, so that the rows add up to the total.
    {"PairOfTwoClassesInTheRowOfAsClass",
     {{R, 1, 1}},
     {{G, 1, 2}},
     {{0, 0}},
     "1 0 0 1 0 0 0.000;0 1 0 0 0 0 0.000;0 0 0 0 0 0 -;0 0 0 0 0 0 -;1 1 0 1 0 0 0.000;",
     "0 1 0 0 ;0 0 0 0 ;0 0 0 0 ;0 0 0 0 ;"},
    {"Mixed",
     {{R, 0, 0}, {R, 9, 9}, {G, 4, 4}, {B, 7, 7}},
     {{R, 0, 1}, {B, 4, 5}, {G, 8, 8}, {K, 3, 3}},
     {{0, 0}, {2, 1}, {3, 2}},
     "2 1 1 0 1 0 0.667;1 1 0 1 0 0 0.000;1 1 0 1 0 0 0.000;0 1 0 0 0 1 0.000;4 4 1 2 1 1 0.250;",
     "1 0 0 0 ;0 0 1 0 ;0 1 0 0 ;0 0 0 0 ;"},
};

INSTANTIATE_TEST_SUITE_P(Markers, CountAgreements, ::testing::ValuesIn(kAgreementCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ScoreCase {
    const char *name;
    ClassTallies inA;
    ClassTallies inB;
    PairTallies pairs;
    std::optional<double> kappa;
    std::optional<double> detectionF1;
};

void PrintTo(const ScoreCase &c, std::ostream *out) { *out << c.name; }

class AgreementScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(AgreementScores, MatchTheHandComputation)
{
    const auto &c = GetParam();
    const CountAgreement agreement = AgreementOf(c.inA, c.inB, c.pairs);
    ASSERT_EQ(agreement.Kappa().has_value(), c.kappa.has_value());
    if (c.kappa) {
        EXPECT_NEAR(*agreement.Kappa(), *c.kappa, 1e-12);
    }
    ASSERT_EQ(agreement.DetectionF1().has_value(), c.detectionF1.has_value());
    if (c.detectionF1) {
        EXPECT_NEAR(*agreement.DetectionF1(), *c.detectionF1, 1e-12);
    }
}

// Kappa by hand from the pairs (rows A's class, columns B's): p_o the
// diagonal's share, p_e the sum of each class's row share times its column
// share, kappa = (p_o - p_e) / (1 - p_e). Markers without a partner count
// for the detection score alone.
const ScoreCase kScoreCases[] = {
    // p_o = 35/50, p_e = (25 x 30 + 25 x 20) / 50^2 = 1/2.
    {"TwoClassesOfFiftyPairs", {25, 25, 0, 0}, {30, 20, 0, 0}, {{{20, 5, 0, 0}, {10, 15, 0, 0}}}, 0.4, 1.0},
    // p_o = 24/30, p_e = (10 x 12 + 9 x 7 + 6 x 6 + 5 x 5) / 30^2 = 244/900.
    {"FourClasses",
     {10, 9, 6, 5},
     {12, 7, 6, 5},
     {{{9, 1, 0, 0}, {2, 6, 1, 0}, {0, 0, 5, 1}, {1, 0, 0, 4}}},
     476.0 / 656.0,
     1.0},
    {"EveryPairAlikeInTwoClasses", {3, 2, 0, 0}, {3, 2, 0, 0}, {{{3, 0, 0, 0}, {0, 2, 0, 0}}}, 1.0, 1.0},
    // p_o = 0, p_e = 1/2.
    {"EveryPairCrossed", {1, 1, 0, 0}, {1, 1, 0, 0}, {{{0, 1, 0, 0}, {1, 0, 0, 0}}}, -1.0, 1.0},
    // A sees one class only: chance agrees as often as the counts do.
    {"OneCountOfOneClass", {4, 0, 0, 0}, {3, 1, 0, 0}, {{{3, 1, 0, 0}}}, 0.0, 1.0},
    // p_e = 1: kappa is undefined.
    {"EveryPairOfOneClass", {0, 0, 0, 7}, {0, 0, 0, 7}, {{{}, {}, {}, {0, 0, 0, 7}}}, std::nullopt, 1.0},
    // 8 pairs, 3 of them of two classes, among 10 + 10 markers.
    {"PairsOfTwoClassesStillDetect", {10, 0, 0, 0}, {6, 4, 0, 0}, {{{5, 3, 0, 0}}}, 0.0, 2.0 * 8 / 20},
    {"UnpairedMarkersLeaveKappaAlone",
     {25, 25, 0, 9},
     {30, 20, 3, 0},
     {{{20, 5, 0, 0}, {10, 15, 0, 0}}},
     0.4,
     2.0 * 50 / 112},
    {"NoPairs", {2, 0, 0, 0}, {0, 3, 0, 0}, {}, std::nullopt, 0.0},
    {"NoMarkers", {}, {}, {}, std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Markers, AgreementScores, ::testing::ValuesIn(kScoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
