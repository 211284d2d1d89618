#include "markers/marker_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

using namespace tallyra;

namespace {

struct Lab {
    double l;
    double a;
    double b;
};

using Matrix = std::array<std::array<double, 3>, 3>;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The hue angle in degrees, 0 to 360, of 0 for a colour without chroma.
double HueAngle(double b, double a)
{
    if (a == 0.0 && b == 0.0)
        return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
}

// CIEDE2000 with kL = kC = kH = 1, step by step as Sharma, Wu and Dalal
// give it ("The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", Color Research
// and Application 30(1), 2005, equations 2 to 22), with their rules for the
// hue difference and the mean hue where a chroma is zero.
double Ciede2000(const Lab &one, const Lab &two)
{
    const auto pow7 = [](double v) { return std::pow(v, 7.0); };
    const double chromaMean = (std::hypot(one.a, one.b) + std::hypot(two.a, two.b)) / 2.0;
    const double g = 0.5 * (1.0 - std::sqrt(pow7(chromaMean) / (pow7(chromaMean) + pow7(25.0))));
    const double a1 = (1.0 + g) * one.a;
    const double a2 = (1.0 + g) * two.a;
    const double c1 = std::hypot(a1, one.b);
    const double c2 = std::hypot(a2, two.b);
    const double h1 = HueAngle(one.b, a1);
    const double h2 = HueAngle(two.b, a2);

    const double deltaL = two.l - one.l;
    const double deltaC = c2 - c1;
    double deltaHue = 0.0;
    if (c1 * c2 != 0.0) {
        deltaHue = h2 - h1;
        if (deltaHue > 180.0)
            deltaHue -= 360.0;
        else if (deltaHue < -180.0)
            deltaHue += 360.0;
    }
    const double deltaH = 2.0 * std::sqrt(c1 * c2) * std::sin(Radians(deltaHue / 2.0));

    const double lMean = (one.l + two.l) / 2.0;
    const double cMean = (c1 + c2) / 2.0;
    double hMean = h1 + h2;
    if (c1 * c2 != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0)
            hMean = (h1 + h2 + 360.0) / 2.0;
        else
            hMean = (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean))
                     + 0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    const double deltaTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double rc = 2.0 * std::sqrt(pow7(cMean) / (pow7(cMean) + pow7(25.0)));
    const double sl = 1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cMean;
    const double sh = 1.0 + 0.015 * cMean * t;
    const double rt = -std::sin(Radians(2.0 * deltaTheta)) * rc;
    const double l = deltaL / sl;
    const double c = deltaC / sc;
    const double h = deltaH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double ToLinear(std::uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour `rgb` shows on an sRGB screen as seen through `vision`, a
// matrix on linear RGB, in CIELAB under D65.
Lab Seen(Rgb rgb, const Matrix &vision)
{
    const std::array<double, 3> linear{ToLinear(rgb.r), ToLinear(rgb.g), ToLinear(rgb.b)};
    std::array<double, 3> seen{};
    for (std::size_t i = 0; i < 3; ++i)
        seen[i] = std::clamp(vision[i][0] * linear[0] + vision[i][1] * linear[1] + vision[i][2] * linear[2], 0.0, 1.0);
    constexpr Matrix kToXyz{
        {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
    constexpr std::array<double, 3> kWhitePoint{0.95047, 1.0, 1.08883};
    std::array<double, 3> f{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double t = (kToXyz[i][0] * seen[0] + kToXyz[i][1] * seen[1] + kToXyz[i][2] * seen[2]) / kWhitePoint[i];
        constexpr double kDelta = 6.0 / 29.0;
        f[i] = t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3.0 * kDelta * kDelta) + 4.0 / 29.0;
    }
    return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

struct Vision {
    const char *name;
    Matrix matrix;
};

// Dichromacy as Machado, Oliveira and Fernandes simulate it ("A
// physiologically-based model for simulation of color vision deficiency",
// IEEE Transactions on Visualization and Computer Graphics 15(6), 2009): their
// matrices for severity 1, applied to linear RGB.
constexpr std::array kVisions{
    Vision{"normal", {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}},
    Vision{"protanopia",
           {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    Vision{"deuteranopia",
           {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    Vision{"tritanopia",
           {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// Below this the two of a pair are easily taken for each other.
constexpr double kApart = 20.0;

class GlyphColours : public ::testing::TestWithParam<Vision> {};

TEST_P(GlyphColours, EveryTwoClassesStayApart)
{
    const Matrix &vision = GetParam().matrix;
    for (MarkerClass one : kMarkerClasses)
        for (MarkerClass two : kMarkerClasses)
            if (ClassIndex(one) < ClassIndex(two)) {
                EXPECT_GE(Ciede2000(Seen(GlyphColor(one), vision), Seen(GlyphColor(two), vision)), kApart)
                    << ClassLetter(one) << " and " << ClassLetter(two);
            }
}

INSTANTIATE_TEST_SUITE_P(, GlyphColours, ::testing::ValuesIn(kVisions),
                         [](const auto &info) { return std::string(info.param.name); });

// What the glyph look mends: red and green markers fall together for those
// who see red and green alike, which the simulation has to show.
TEST(RoundLookColours, RedAndGreenFallTogetherWithoutRedOrGreenCones)
{
    for (const Vision &vision : {kVisions[1], kVisions[2]}) {
        EXPECT_LT(
            Ciede2000(Seen(ClassColor(MarkerClass::R), vision.matrix), Seen(ClassColor(MarkerClass::G), vision.matrix)),
            kApart)
            << vision.name;
    }
    EXPECT_GE(Ciede2000(Seen(ClassColor(MarkerClass::R), kVisions[0].matrix),
                        Seen(ClassColor(MarkerClass::G), kVisions[0].matrix)),
              kApart);
}

struct DifferencePair {
    Lab one;
    Lab two;
    double difference;
};

// Sharma, Wu and Dalal's table 1: pairs chosen to catch the slips that
// implementations make at hue wrap-arounds, zero chroma and near blue.
constexpr std::array kSharmaPairs{
    DifferencePair{{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    DifferencePair{{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    DifferencePair{{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    DifferencePair{{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    DifferencePair{{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    DifferencePair{{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    DifferencePair{{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    DifferencePair{{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    DifferencePair{{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    DifferencePair{{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    DifferencePair{{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    DifferencePair{{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    DifferencePair{{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    DifferencePair{{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    DifferencePair{{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    DifferencePair{{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    DifferencePair{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    DifferencePair{{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    DifferencePair{{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    DifferencePair{{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    DifferencePair{{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    DifferencePair{{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    DifferencePair{{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    DifferencePair{{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    DifferencePair{{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    DifferencePair{{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

class ColourDifference : public ::testing::TestWithParam<DifferencePair> {};

// The table gives four decimals; either order of the pair gives the same.
TEST_P(ColourDifference, IsThePublishedOneInEitherOrder)
{
    const DifferencePair &pair = GetParam();
    EXPECT_NEAR(Ciede2000(pair.one, pair.two), pair.difference, 0.5e-4);
    EXPECT_NEAR(Ciede2000(pair.two, pair.one), pair.difference, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(SharmaWuDalal, ColourDifference, ::testing::ValuesIn(kSharmaPairs));

// The conversion to CIELAB itself, on colours whose values are well known.
TEST(SeenColour, IsCielabUnderD65)
{
    const Matrix &normal = kVisions[0].matrix;
    const Lab white = Seen(kWhite, normal);
    EXPECT_NEAR(white.l, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-2);
    EXPECT_NEAR(white.b, 0.0, 1e-2);
    EXPECT_NEAR(Seen(kBlack, normal).l, 0.0, 1e-9);
    const Lab red = Seen(Rgb{255, 0, 0}, normal);
    EXPECT_NEAR(red.l, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
}

} // namespace
