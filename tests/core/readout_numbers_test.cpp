#include "session/readout_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

TEST(GroupedNumber, PutsACommaBetweenGroupsOfThree)
{
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(65535), "65,535");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
}

struct RoundingCase {
    double value;
    int places; // decimals, or significant digits
    const char *fixed;
    const char *significant;
};

class ReadoutRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(ReadoutRounding, TakesTheExactValueAndRoundsHalvesUp)
{
    const RoundingCase &c = GetParam();
    EXPECT_EQ(FixedDecimals(c.value, c.places), c.fixed);
    EXPECT_EQ(SignificantDigits(c.value, c.places), c.significant);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadoutRounding,
                         ::testing::Values(
                             // Exact halves: 0.3125 is a Dice of 5 pairs in 16 + 16 markers.
                             RoundingCase{0.3125, 3, "0.313", "0.313"}, RoundingCase{56.25, 3, "56.250", "56.3"},
                             RoundingCase{1.125, 3, "1.125", "1.13"}, RoundingCase{0.0625, 3, "0.063", "0.0625"},
                             // Just below a half as a double: 0.6665 and 12.35 are held a little low.
                             RoundingCase{0.6665, 3, "0.666", "0.666"}, RoundingCase{12.35, 3, "12.350", "12.3"},
                             // Trailing zeros go, carries reach the next power of ten.
                             RoundingCase{25, 3, "25.000", "25"}, RoundingCase{100, 3, "100.000", "100"},
                             RoundingCase{99.96, 3, "99.960", "100"}, RoundingCase{0.9996, 3, "1.000", "1"},
                             RoundingCase{2.5, 1, "2.5", "3"}, RoundingCase{0.27700831024930744, 3, "0.277", "0.277"}));

} // namespace
} // namespace tallyra
