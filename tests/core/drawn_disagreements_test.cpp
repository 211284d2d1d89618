/*
 * Checks the ring placed around the markers of a disagreement and the search for the disagreement
 * under a pointer. The ring is worked out from marker lines in picture pixels, while the search
 * takes a point in view pixels together with the scale. A table of points is run against one fixed
 * pair of neighbouring disagreements.
 */
#include "render/drawn_disagreements.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tallyra;

namespace {

using Kind = Disagreement::Kind;

TEST(RingAround, HoldsBothMarkersOfAPairAndTheOneAlone)
{
    const std::vector<MarkerLine> pair{{MarkerClass::G, 100, 50}, {MarkerClass::K, 106, 42}};
    // The place is the middle of the two centres; the last number is their distance, sqrt(36 + 64)
    // = 10, plus the marker size.
    EXPECT_EQ(RingAround(pair, 20), (KeyedPlace{103, 46, 10.0 + 20}));
    const std::vector<MarkerLine> alone{{MarkerClass::B, 7, 9}};
    EXPECT_EQ(RingAround(alone, 20), (KeyedPlace{7, 9, 20}));
    // About the middle, whichever way the pair lies.
    const std::vector<MarkerLine> across{{MarkerClass::G, -3, 10}, {MarkerClass::K, 0, 6}};
    // The middle of -3 and 0 is -1.5, which becomes -2 and not the -1 of plain integer division.
    EXPECT_EQ(RingAround(across, 8), (KeyedPlace{-2, 8, 5.0 + 8}));
}

struct HitCase {
    const char *name;
    ViewScale scale;
    // The view point pointed at.
    std::int64_t x;
    std::int64_t y;
    std::optional<Disagreement> hit;
};

void PrintTo(const HitCase &c, std::ostream *out) { *out << c.name; }

class DisagreementHits : public ::testing::TestWithParam<HitCase> {};

// Two disagreements 12 pixels apart, markers of point size 20.
const std::vector<Disagreement> kDisagreements{{Kind::OnlyHere, 100, 100}, {Kind::OnlyThere, 112, 100}};

TEST_P(DisagreementHits, TakeTheNearestWhoseMarkHoldsThePoint)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(DisagreementAt(kDisagreements, 20, c.scale, c.x, c.y), c.hit);
}

// A mark of size 20 reaches 10 pixels: 107 is 7 from the first and 5 from the second, while 89 is
// 11 from the first. At level -12, a scale of 1/16, the mark itself would be little over a pixel
// wide, yet a point about 4.3 away still hits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisagreementHits,
    ::testing::Values(HitCase{"OnTheMark", ViewScale(), 95, 104, kDisagreements[0]},
                      HitCase{"WhereTheMarksMeetTheNearer", ViewScale(), 107, 100, kDisagreements[1]},
                      HitCase{"PastTheMark", ViewScale(), 89, 100, std::nullopt},
                      // Far out a mark is pointed at as a ring is, some
                      // pixels across: 100 / 16 = 6.25 in view pixels.
                      HitCase{"FarOutAroundTheMark", ViewScale::Level(-12), 2, 6, kDisagreements[0]},
                      HitCase{"FarOutPastTheMark", ViewScale::Level(-12), 0, 6, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisagreementHits, NoneAmongNone) { EXPECT_FALSE(DisagreementAt({}, 20, ViewScale(), 0, 0).has_value()); }

} // namespace
