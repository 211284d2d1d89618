/*
 * Checks the blob finder on drawn discs, ellipses and synthetic micrographs, and its parts for
 * peak spacing and noise on small inputs of their own. A picture is drawn, sometimes written as a
 * PNG and read back with its depth stretched, and then searched by FindBlobs. The result is judged
 * by place, number or strength, or by a score against the drawn centres. Refused searches are
 * judged by their message.
 */
#include "detection/blob_finder.h"

#include "microscope_files/picture_file_reader.h"
#include "detection/noise_level.h"
#include "detection/search_area.h"
#include "detection/spaced_peaks.h"
#include "support/blob_pictures.h"
#include "support/detection_score.h"
#include "support/synthetic_micrograph.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Keeps the order of the finder and drops the strength, so comparing two lists also checks their
// number and order.
std::vector<std::pair<int, int>> Places(const std::vector<FoundBlob> &found)
{
    std::vector<std::pair<int, int>> places;
    for (const FoundBlob &b : found)
        places.emplace_back(b.x, b.y);
    return places;
}

struct CentreCase {
    const char *name;
    double diameter;
    double x;
    double y;
};

class BlobCentreTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(BlobCentreTest, FindsOneDiscAtItsNearestPixel)
{
    const CentreCase c = GetParam();
    const Raster photo = Discs(97, 71, c.diameter, {{c.x, c.y}});
    const auto found = FindBlobs(photo, {.diameter = c.diameter});
    // A centre at 41.3, 29.6 is expected at pixel 41, 30; a second object anywhere fails the test
    // too.
    const std::vector<std::pair<int, int>> expected{{int(std::lround(c.x)), int(std::lround(c.y))}};
    EXPECT_EQ(Places(found), expected);
}

// Diameters on both sides of the point where the picture is first averaged
// over blocks (sigma 6, a diameter of 17), and centres between pixels.
INSTANTIATE_TEST_SUITE_P(Diameters, BlobCentreTest,
                         ::testing::Values(CentreCase{"Small", 5, 40, 30}, CentreCase{"Eight", 8, 41.3, 29.6},
                                           CentreCase{"Sixteen", 16, 48, 35}, CentreCase{"Eighteen", 18, 50.2, 33.8},
                                           CentreCase{"ThirtyOne", 31, 47.4, 36.4},
                                           CentreCase{"NearTheEdge", 10, 8, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

// The Laplacian's rim around an object peaks in the other polarity's
// response, next to the object's far stronger response.
TEST(BlobFinderTest, DarkFindsStainedNucleiOnABrightFieldAndOnlyThose)
{
    const Raster bright = Discs(60, 60, 12, {{30, 30}});
    const Raster dark = Discs(60, 60, 12, {{30, 30}}, 120, true);
    const std::vector<std::pair<int, int>> centre{{30, 30}};
    EXPECT_EQ(Places(FindBlobs(bright, {.diameter = 12})), centre);
    EXPECT_TRUE(FindBlobs(bright, {.diameter = 12, .dark = true}).empty());
    EXPECT_EQ(Places(FindBlobs(dark, {.diameter = 12, .dark = true})), centre);
    EXPECT_TRUE(FindBlobs(dark, {.diameter = 12}).empty());
}

TEST(BlobFinderTest, ThresholdKeepsTheObjectsThatStandThatManyNoisesAboveTheBackground)
{
    MicrographRecipe recipe;
    // Faint objects under noise, so that their strengths spread across the thresholds tried below
    // and some lie between 2 and 5.
    recipe.single = 30;
    recipe.brightness = 6;
    recipe.readNoise = 4;
    const Raster photo = MakeMicrograph(recipe).ToRaster();
    const auto loose = FindBlobs(photo, {.diameter = 16, .threshold = 2});
    const auto strict = FindBlobs(photo, {.diameter = 16, .threshold = 5});
    for (const FoundBlob &b : loose)
        EXPECT_GE(b.strength, 2.0F);
    for (const FoundBlob &b : strict)
        EXPECT_GE(b.strength, 5.0F);
    EXPECT_GT(loose.size(), strict.size());
    EXPECT_FALSE(strict.empty());
    EXPECT_TRUE(FindBlobs(photo, {.diameter = 16, .threshold = 12}).empty());
    // Counts the strict objects whose place is also in the loose list: raising the threshold may
    // drop objects, but not move or add any.
    std::size_t alsoLoose = 0;
    for (const FoundBlob &b : strict)
        alsoLoose +=
            std::count_if(loose.begin(), loose.end(), [&](const FoundBlob &l) { return l.x == b.x && l.y == b.y; });
    EXPECT_EQ(alsoLoose, strict.size());
}

TEST(BlobFinderTest, AnEvenOrSlopedFieldHoldsNoObject)
{
    // The grey rises by one a pixel from 40 to 103. A Laplacian answers to curvature, which a
    // straight slope lacks.
    Raster photo(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.SetPixel(x, y, {std::uint8_t(40 + x), std::uint8_t(40 + x), std::uint8_t(40 + x)});
    EXPECT_TRUE(FindBlobs(photo, {.diameter = 10}).empty());
    // A flat picture has no noise at all to set a strength against, and must still give nothing.
    EXPECT_TRUE(FindBlobs(Raster(64, 48, {90, 90, 90}), {.diameter = 10}).empty());
}

TEST(BlobFinderTest, SearchesOnlyWhereTheMaskIsMarked)
{
    const Raster photo = Discs(80, 60, 12, {{20, 20}, {60, 40}});
    Raster mask(80, 60, kWhite);
    mask.FillRect(50, 30, 70, 50, {255, 0, 0});
    const SearchArea area(mask);
    EXPECT_EQ(Places(FindBlobs(photo, {.diameter = 12}, &area)), (std::vector<std::pair<int, int>>{{60, 40}}));
    // A white mask marks nothing.
    const SearchArea nothing{Raster(80, 60, kWhite)};
    // An area with nothing marked is not the same as no area: the first finds nothing, the second
    // searches the whole picture.
    EXPECT_TRUE(FindBlobs(photo, {.diameter = 12}, &nothing).empty());
}

TEST(BlobFinderTest, KeepsTheStrongerOfTwoObjectsCloserThanHalfADiameter)
{
    // The first two peaks are 4 apart, under the spacing of 8, so strength 3 displaces strength 1.
    // The last lies 9.8 from the kept one and stays. The kept peaks come out strongest first.
    const auto kept =
        SpacedPeaks({{10, 10, 0, 0, 1}, {14, 10, 0, 0, 3}, {30, 10, 0, 0, 2}, {10, 19, 0, 0, 1}}, {8, 0, {}});
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept[0].x, 14);
    EXPECT_EQ(kept[1].x, 30);
    EXPECT_EQ(kept[2].y, 19);
}

TEST(BlobFinderTest, NoiseIsTheSpreadOfTheMiddleValues)
{
    // The middle values lie as far from the median as a normal
    // distribution of deviation 1 has its quartiles; the outliers, however
    // far, do not move it.
    EXPECT_NEAR(RobustSpread({-0.6745F, 0, 0.6745F, 1000, -1000}), 1, 1e-4);
    // Squares of 1e30 overflow a float, so this case would break a spread reckoned from them.
    EXPECT_NEAR(RobustSpread({-0.6745F, 0, 0.6745F, 1e30F, -1e30F}), 1, 1e-4);
    // Three of the four values are equal, so the spread is zero in spite of the last.
    EXPECT_EQ(RobustSpread({0, 0, 0, 5}), 0);
}

struct CrowdCase {
    const char *name;
    std::vector<std::pair<double, double>> centres;
    DiscLight light = DiscLight::Abutting;
};

class TouchingDiscsTest : public ::testing::TestWithParam<CrowdCase> {};

// Touching nuclei each keep their own marker, as do cells a diameter
// apart whose light adds up where they overlap.
TEST_P(TouchingDiscsTest, KeepsEveryDisc)
{
    const std::vector<std::pair<double, double>> &centres = GetParam().centres;
    const auto found = FindBlobs(Discs(120, 90, 16, centres, 120, false, GetParam().light), {.diameter = 16});
    std::vector<MarkerLine> truth;
    for (const auto &[x, y] : centres)
        truth.push_back({MarkerClass::R, int(std::lround(x)), int(std::lround(y))});
    const DetectionScore score = Score(AsMarkers(found), truth, 16);
    // Both counts are needed: matched alone would let extra markers through, and found alone would
    // accept misplaced ones.
    EXPECT_EQ(score.found, centres.size());
    EXPECT_EQ(score.matched, centres.size());
}

// With a diameter of 16, 12.8 between centres is an overlap of a fifth; the slanted pair stands
// 14.1 apart and the triangle's sides are 14 and 13.9.
INSTANTIATE_TEST_SUITE_P(
    Crowds, TouchingDiscsTest,
    ::testing::Values(CrowdCase{"PairADiameterApart", {{50, 45}, {66, 45}}},
                      CrowdCase{"PairOverlappingByAFifth", {{50, 45}, {62.8, 45}}},
                      CrowdCase{"SlantedPair", {{50, 40}, {60, 50}}},
                      CrowdCase{"RowOfThree", {{40, 45}, {54, 45}, {68, 45}}},
                      CrowdCase{"Triangle", {{50, 40}, {64, 40}, {57, 52}}},
                      CrowdCase{"LightAddingPairADiameterApart", {{50, 45}, {66, 45}}, DiscLight::Adds},
                      CrowdCase{"LightAddingRowOfThree", {{40, 45}, {55, 45}, {70, 45}}, DiscLight::Adds}),
    [](const auto &info) { return std::string(info.param.name); });

// The ends of one long nucleus peak apart at the finer scale, without the
// dip between two.
TEST(BlobFinderTest, FindsALongNucleusOnce)
{
    for (const Ellipse &nucleus : {Ellipse{60, 45, 14, 8}, Ellipse{60, 45, 8, 13}, Ellipse{60, 45, 12, 9}}) {
        const auto found = FindBlobs(Ellipses(120, 90, {nucleus}), {.diameter = 18});
        ASSERT_EQ(found.size(), 1U) << nucleus.across << " x " << nucleus.down;
        EXPECT_LE(std::hypot(found[0].x - 60, found[0].y - 45), 2);
    }
}

struct EdgeCase {
    const char *name;
    double x; // the disc's centre; the picture starts at 0
    bool found;
};

class EdgeObjectTest : public ::testing::TestWithParam<EdgeCase> {};

// The mirrored edge makes a whole disc of any part of one cut by it; only
// those that reach in are objects of the picture.
TEST_P(EdgeObjectTest, FindsAnObjectCutByTheEdgeOnlyWhenItReachesIn)
{
    const EdgeCase c = GetParam();
    for (const bool left : {true, false}) {
        // The last column is 99, so a centre at -4 on the left becomes 103 on the right, as far
        // beyond its edge.
        const double x = left ? c.x : 99 - c.x;
        const auto found = FindBlobs(Discs(100, 60, 20, {{x, 30}}), {.diameter = 20});
        EXPECT_EQ(found.size(), c.found ? 1U : 0U) << (left ? "left" : "right");
        const auto across = FindBlobs(Discs(60, 100, 20, {{30, x}}), {.diameter = 20});
        EXPECT_EQ(across.size(), c.found ? 1U : 0U) << (left ? "top" : "bottom");
    }
}

// With a radius of 10, a centre at -4 still reaches 6 pixels in, one at -10 just touches the edge,
// and one at -12 ends 2 pixels short of it.
INSTANTIATE_TEST_SUITE_P(Edges, EdgeObjectTest,
                         ::testing::Values(EdgeCase{"Inside", 6, true}, EdgeCase{"OnTheEdge", 0, true},
                                           EdgeCase{"ThirdBeyond", -4, true}, EdgeCase{"SliverBeyond", -10, false},
                                           EdgeCase{"FarBeyond", -12, false}),
                         [](const auto &info) { return std::string(info.param.name); });

class EmptyFieldTest : public ::testing::TestWithParam<MicrographRecipe> {};

// The noise is the picture's own, so a field of nothing but noise on an
// uneven ground, however far the stretch of 16 bits spreads it, gives at
// most 2 markers at any diameter.
TEST_P(EmptyFieldTest, HoldsAtMostTwoMarkers)
{
    MicrographRecipe recipe = GetParam();
    // Takes out the objects and leaves the rest of the recipe, its ground and noise, as it was.
    recipe.single = recipe.pairs = recipe.clusters = recipe.outOfFocus = 0;
    const Micrograph picture = MakeMicrograph(recipe);
    const ScratchFolder folder;
    WritePng(picture, folder / "empty.png");
    const Raster photo = ConvertTo24Bit(ReadPictureFile(folder / "empty.png", DepthScaling::Stretch));
    for (const double diameter : {4.0, 8.0, 16.0, 32.0})
        EXPECT_LE(FindBlobs(photo, {.diameter = diameter}).size(), 2U) << "diameter " << diameter;
}

INSTANTIATE_TEST_SUITE_P(Fields, EmptyFieldTest, ::testing::ValuesIn(ScoredRecipes(512, 384, 16)),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

TEST(BlobFinderTest, FinestScaleNoiseIsThePicturesOwnNotTheObjects)
{
    // Crowded discs with noise of deviation 5 added, and a steep slope.
    std::vector<std::pair<double, double>> centres;
    // Discs of 12 every 13 pixels leave little bare ground, so a noise measure misled by objects
    // would show it here.
    for (int y = 10; y < 200; y += 13)
        for (int x = 10; x < 260; x += 13)
            centres.emplace_back(x, y);
    const Raster discs = Discs(260, 200, 12, centres, 90);
    synthetic::Random random(7);
    Raster noisy(260, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 260; ++x) {
            const double v = discs.Pixel(x, y).r + 0.3 * x + 5 * random.Normal();
            // Clamped before the cast, which would wrap a value outside 0 to 255 round.
            const auto level = std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
            noisy.SetPixel(x, y, {level, level, level});
        }
    EXPECT_NEAR(FinestScaleNoise(noisy), 5, 0.5);
    // The same discs without noise must measure close to zero, so their edges do not count as
    // noise.
    EXPECT_LT(FinestScaleNoise(discs), 0.5);
    // A picture two pixels wide is too narrow to measure and gives zero.
    EXPECT_EQ(FinestScaleNoise(Raster(2, 40)), 0);
}

TEST(BlobFinderTest, KeepsAWeakerPeakWithinTheSpacingOnlyWhereTheyAreSeparated)
{
    // The peaks of strength 2 and 1 lie 10 and 12 from the strongest, and 15.6 from each other.
    const std::vector<Peak> peaks{{10, 10, 0, 0, 3}, {20, 10, 0, 0, 2}, {10, 22, 0, 0, 1}};
    const auto apart = [](const Peak &weaker, const Peak &) { return weaker.strength == 2; };
    // Below 5 the weaker peak goes in any case; from 5 to 15 it stays only if the function says
    // the two are separate. Strength 2 passes, strength 1 does not.
    const auto kept = SpacedPeaks(peaks, {5, 15, apart});
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].strength, 3);
    EXPECT_EQ(kept[1].strength, 2);
    // With no function given, both weaker peaks fall within 15 and go.
    EXPECT_EQ(SpacedPeaks(peaks, {5, 15, {}}).size(), 1U);
    // A spacing of 11 drops the peak 10 away and keeps the one 12 away.
    EXPECT_EQ(SpacedPeaks(peaks, {11, 0, {}}).size(), 2U);
}

struct RefusalCase {
    const char *name;
    BlobSearch search;
    int maskWidth; // 0: no mask
    const char *message;
};

class BlobRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BlobRefusalTest, RefusesWithAMessage)
{
    const RefusalCase c = GetParam();
    const Raster photo(40, 30, {50, 50, 50});
    // Built for each case, but handed over only when maskWidth is not 0; without a mask the finder
    // gets a null pointer.
    const SearchArea area{Raster(c.maskWidth, 30)};
    EXPECT_EQ(MessageOf([&] { FindBlobs(photo, c.search, c.maskWidth ? &area : nullptr); }), c.message);
}

// An unset diameter is 0 and is refused. NaN makes a plain test for less than 2 false, so such a
// test would let it through. The limit from above is the shorter side: 31 exceeds 30 though not
// 40.
INSTANTIATE_TEST_SUITE_P(
    Rules, BlobRefusalTest,
    ::testing::Values(
        RefusalCase{"NoDiameter", {}, 0, "The diameter must be at least 2 pixels, not 0"},
        RefusalCase{"TooSmall", {.diameter = 1.5}, 0, "The diameter must be at least 2 pixels, not 1.5"},
        RefusalCase{"NotANumber", {.diameter = std::nan("")}, 0, "The diameter must be at least 2 pixels, not nan"},
        RefusalCase{"LargerThanThePicture",
                    {.diameter = 31},
                    0,
                    "The diameter of 31 pixels is larger than the 40 x 30 picture"},
        RefusalCase{"ZeroThreshold", {.diameter = 8, .threshold = 0}, 0, "The threshold must be above 0, not 0"},
        RefusalCase{"MaskOfAnotherSize",
                    {.diameter = 8},
                    41,
                    "The mask is 41 x 30 pixels and the picture 40 x 30; "
                    "a mask must have the picture's size"}),
    [](const auto &info) { return std::string(info.param.name); });

class SyntheticSetTest : public ::testing::TestWithParam<MicrographRecipe> {};

TEST_P(SyntheticSetTest, FindsTheNucleiOfTheSet)
{
    const MicrographRecipe recipe = GetParam();
    const Micrograph picture = MakeMicrograph(recipe);
    const ScratchFolder folder;
    const std::string path = folder / "set.png";
    WritePng(picture, path);
    // The search runs on the picture read back from its file, with its depth stretched, not on the
    // one in memory.
    const Raster photo = ConvertTo24Bit(ReadPictureFile(path, DepthScaling::Stretch));
    const DetectionScore score =
        Score(AsMarkers(FindBlobs(photo, {.diameter = recipe.diameter})), picture.centres, recipe.diameter);
    // F1 weighs missed and false markers alike: with 20 nuclei, 19 matched and 1 false marker give
    // 0.95, the least a clean set may reach.
    const double least = recipe.name.starts_with("clean") ? 0.95 : 0.85;
    EXPECT_GE(score.F1(), least) << score.matched << " matched of " << score.found << " found, " << score.truth
                                 << " true";
}

INSTANTIATE_TEST_SUITE_P(Sets, SyntheticSetTest, ::testing::ValuesIn(ScoredRecipes(320, 256, 16)),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
