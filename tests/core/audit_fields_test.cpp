#include "proposals/audit_fields.h"

#include "comparison/count_agreement.h"
#include "comparison/marker_matching.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tallyra {
namespace {

TEST(AuditFields, OneWholeFieldInTenDrawnFromThePicturesName)
{
    // 1030 x 520 at 50: 20 x 10 whole fields, the last column and row cut.
    const std::vector<WholeField> fields = ChooseAuditFields(1030, 520, 50, "cells_03.tif");
    ASSERT_EQ(fields.size(), 20U);
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const WholeField &f = fields[i];
        EXPECT_EQ(f.side, 50);
        EXPECT_EQ(f.left, f.column * 50);
        EXPECT_EQ(f.top, f.row * 50);
        EXPECT_LE(f.left + f.side, 1030);
        EXPECT_LE(f.top + f.side, 520);
        EXPECT_TRUE(seen.insert({f.row, f.column}).second);
        if (i > 0) {
            EXPECT_LT(std::tuple(fields[i - 1].row, fields[i - 1].column), std::tuple(f.row, f.column));
        }
    }
    EXPECT_EQ(ChooseAuditFields(1030, 520, 50, "cells_03.tif"), fields);
    EXPECT_NE(ChooseAuditFields(1030, 520, 50, "cells_04.tif"), fields);
}

TEST(AuditFields, NoneWithFewerThanTenWholeFields)
{
    EXPECT_TRUE(ChooseAuditFields(499, 99, 50, "a.tif").empty()); // 9 whole fields
    EXPECT_EQ(ChooseAuditFields(500, 50, 50, "a.tif").size(), 1U);
    EXPECT_EQ(ChooseAuditFields(1000, 1000, 50, "a.tif").size(), 40U);
    EXPECT_TRUE(ChooseAuditFields(1000, 1000, 0, "a.tif").empty());
}

TEST(AuditFields, AWholeFieldHoldsACentreOnItsLeftAndTopLinesOnly)
{
    const WholeField f{1, 2, 100, 50, 50};
    EXPECT_TRUE(f.Holds(100, 50));
    EXPECT_TRUE(f.Holds(149, 99));
    EXPECT_FALSE(f.Holds(150, 60));
    EXPECT_FALSE(f.Holds(120, 100));
}

struct AuditCase {
    const char *name;
    std::vector<MarkerLine> counted;
    std::vector<MarkerLine> proposed;
    AuditResult expected;
};

void PrintTo(const AuditCase &c, std::ostream *out) { *out << c.name; }

class Audit : public ::testing::TestWithParam<AuditCase> {};

// What compare tells of the same two counts at the same radius is the
// oracle: its markers only in A are the misses, only in B the false ones.
TEST_P(Audit, MissesAndFalseOnesAreComparesOnlyInAAndOnlyInB)
{
    const AuditCase &c = GetParam();
    constexpr std::int32_t kRadius = 7;
    const AuditResult result = AuditOf(c.counted, c.proposed, kRadius);
    EXPECT_EQ(result, c.expected);
    const Agreement compare = CompareCounts(c.counted, c.proposed, MatchMarkers(c.counted, c.proposed, kRadius)).total;
    EXPECT_EQ(result.missed, compare.onlyInA);
    EXPECT_EQ(result.falseOnes, compare.onlyInB);
    EXPECT_EQ(result.matched, compare.matched + compare.otherClass);
}

constexpr MarkerClass R = MarkerClass::R;
constexpr MarkerClass G = MarkerClass::G;

INSTANTIATE_TEST_SUITE_P(
    Cases, Audit,
    ::testing::Values(
        AuditCase{"Alike", {{R, 10, 10}, {R, 40, 10}}, {{R, 10, 10}, {R, 40, 10}}, {2, 2, 2, 0, 0}},
        AuditCase{"WithinTheRadius", {{R, 10, 10}}, {{R, 14, 15}}, {1, 1, 1, 0, 0}},
        AuditCase{"JustBeyondIt", {{R, 10, 10}}, {{R, 16, 16}}, {1, 1, 0, 1, 1}},
        // One cell, two proposals on it: one is false.
        AuditCase{"OneToOne", {{R, 10, 10}}, {{R, 12, 10}, {R, 8, 10}}, {1, 2, 1, 0, 1}},
        // The matching pairs as many as it can, not the nearest first.
        AuditCase{"AsManyPairsAsCanBe", {{R, 10, 10}, {R, 20, 10}}, {{R, 15, 10}, {R, 26, 10}}, {2, 2, 2, 0, 0}},
        AuditCase{"NothingProposed", {{R, 10, 10}, {R, 40, 10}}, {}, {2, 0, 0, 2, 0}},
        AuditCase{"NothingCounted", {}, {{R, 10, 10}}, {0, 1, 0, 0, 1}},
        // Classes play no part: every proposal is of the class counted.
        AuditCase{"AnyClass", {{G, 10, 10}}, {{R, 10, 11}}, {1, 1, 1, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
