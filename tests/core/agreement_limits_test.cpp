/*
 * Checks LimitsOfAgreement against values worked out by hand: the mean of the differences, and
 * that mean less and plus 1.96 standard deviations. Fewer than two differences must give no
 * limits.
 */
#include "comparison/agreement_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace tallyra;

namespace {

struct LimitsCase {
    const char *name;
    std::vector<double> differences;
    std::optional<AgreementLimits> limits;
};

// googletest finds this overload by argument-dependent lookup and prints the name instead of the
// bytes.
void PrintTo(const LimitsCase &c, std::ostream *out) { *out << c.name; }

class LimitsOfAgreements : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(LimitsOfAgreements, MatchTheHandComputation)
{
    const auto &c = GetParam();
    const auto limits = LimitsOfAgreement(c.differences);
    // Stops here on a mismatch, since the lines below dereference limits whenever the case has
    // some.
    ASSERT_EQ(limits.has_value(), c.limits.has_value());
    if (c.limits) {
        EXPECT_NEAR(limits->bias, c.limits->bias, 1e-9);
        EXPECT_NEAR(limits->lower, c.limits->lower, 1e-9);
        EXPECT_NEAR(limits->upper, c.limits->upper, 1e-9);
    }
}

// The SD divides by n - 1: for 3 and -2, sqrt(2.5^2 + 2.5^2) = 2.5 sqrt 2.
const double kTwoSd = 2.5 * std::sqrt(2.0);
// For 1 ... 4: sqrt((1.5^2 + 0.5^2 + 0.5^2 + 1.5^2) / 3) = sqrt(5/3).
const double kFourSd = std::sqrt(5.0 / 3.0);

// Stands below kTwoSd and kFourSd because it reads them while being initialised, and such
// constants are set in the order they are written.
const LimitsCase kLimitsCases[] = {
    {"TwoPictures", {3, -2}, AgreementLimits{0.5, 0.5 - 1.96 * kTwoSd, 0.5 + 1.96 * kTwoSd}},
    {"FourPictures", {1, 2, 3, 4}, AgreementLimits{2.5, 2.5 - 1.96 * kFourSd, 2.5 + 1.96 * kFourSd}},
    {"EveryPictureAlike", {-2, -2, -2}, AgreementLimits{-2, -2, -2}},
    // Counts in the billions differing by one: a sum of squares less the
    // squared sum would lose the spread.
    {"LargeCountsNearEachOther", {1e9 + 1, 1e9 + 2, 1e9 + 3}, AgreementLimits{1e9 + 2, 1e9 + 2 - 1.96, 1e9 + 2 + 1.96}},
    {"OnePicture", {4}, std::nullopt},
    {"NoPicture", {}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Comparison, LimitsOfAgreements, ::testing::ValuesIn(kLimitsCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
