#include "marker_formats/pixel_centre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tallyra;

namespace {

struct PixelCase {
    const char *name;
    double coordinate;
    PixelCentre centre;
    std::optional<std::int32_t> pixel;
};

void PrintTo(const PixelCase &c, std::ostream *out) { *out << c.name; }

class PixelOfCoordinate : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelOfCoordinate, IsThePixelWhoseCentreIsNearest)
{
    const auto &c = GetParam();
    EXPECT_EQ(PixelOf(c.coordinate, c.centre), c.pixel);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

const PixelCase kPixelCases[] = {
    {"IndexItself", 12, PixelCentre::AtInteger, 12},
    {"JustBelowHalfGoesBack", 12.49, PixelCentre::AtInteger, 12},
    {"HalfGoesOn", 12.5, PixelCentre::AtInteger, 13},
    // floor(v + 0.5) would give 1: the sum rounds up.
    {"LargestBelowHalf", 0.49999999999999994, PixelCentre::AtInteger, 0},
    {"NegativeHalfGoesOn", -0.5, PixelCentre::AtInteger, 0},
    {"NegativeBeyondHalf", -0.51, PixelCentre::AtInteger, -1},
    {"CornerOfThePixel", 12.0, PixelCentre::AtHalf, 12},
    {"CentreOfThePixel", 12.5, PixelCentre::AtHalf, 12},
    {"FarSideOfThePixel", 12.999, PixelCentre::AtHalf, 12},
    {"NextPixel", 13.0, PixelCentre::AtHalf, 13},
    {"LeftOfTheOrigin", -0.25, PixelCentre::AtHalf, -1},
    {"Largest", 2147483647.5, PixelCentre::AtHalf, INT32_MAX},
    {"Smallest", -2147483647.5, PixelCentre::AtHalf, INT32_MIN},
    {"BeyondLargest", 2147483647.5, PixelCentre::AtInteger, std::nullopt},
    {"BeyondSmallest", -2147483648.51, PixelCentre::AtInteger, std::nullopt},
    {"Infinite", kInf, PixelCentre::AtInteger, std::nullopt},
    {"NotANumber", std::nan(""), PixelCentre::AtHalf, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rounding, PixelOfCoordinate, ::testing::ValuesIn(kPixelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PixelCentreOf, ReadsBackAsItsPixel)
{
    for (const PixelCentre centre : {PixelCentre::AtInteger, PixelCentre::AtHalf}) {
        for (const std::int32_t pixel : {INT32_MIN, -1, 0, 1, 12345, INT32_MAX})
            EXPECT_EQ(PixelOf(CentreOf(pixel, centre), centre), pixel);
    }
}

struct TextCase {
    const char *text;
    std::optional<double> value;
};

class CoordinateText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CoordinateText, ReadsAsOtherProgramsWriteNumbers)
{
    EXPECT_EQ(ParseCoordinate(GetParam().text), GetParam().value);
}

const TextCase kTextCases[] = {
    {"12", 12.0},          {" 12.5\t", 12.5},     {"-3.25", -3.25},       {"1.25e3", 1250.0},    {"+7", 7.0},
    {"1e+2", 100.0},       {"", std::nullopt},    {"1,5", std::nullopt},  {"+-1", std::nullopt}, {"0x10", std::nullopt},
    {"nan", std::nullopt}, {"inf", std::nullopt}, {"12px", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, CoordinateText, ::testing::ValuesIn(kTextCases));

} // namespace
