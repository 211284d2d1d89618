#include "comparison/count_agreement.h"

#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <cstdio>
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

} // namespace
