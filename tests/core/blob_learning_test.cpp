/*
 * Tests learning a blob search from a few marked nuclei, on synthetic pictures whose true centres
 * are known. The main test sends a picture through a PNG, hands ten centres to ProposeLike and
 * scores the proposals against the remaining ones. Others take the steps apart: the threshold, the
 * refusal of too few markers, the dropping of objects near a marker, and the response at one
 * pixel. The last checks progress reports and cancelling through the DetectionRun passed to the
 * search.
 */
#include "detection/blob_learning.h"

#include "microscope_files/picture_file_reader.h"
#include "detection/blob_finder.h"
#include "detection/blob_response.h"
#include "detection/noise_level.h"
#include "support/blob_pictures.h"
#include "support/detection_score.h"
#include "support/synthetic_micrograph.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The picture as suggest reads it: through a PNG, 16-bit samples stretched.
Raster AsRead(const Micrograph &picture)
{
    const ScratchFolder folder;
    WritePng(picture, folder / "picture.png");
    return ConvertTo24Bit(ReadPictureFile(folder / "picture.png", DepthScaling::Stretch));
}

std::vector<MarkedPlace> Places(const std::vector<MarkerLine> &markers, std::size_t count)
{
    std::vector<MarkedPlace> places;
    for (std::size_t i = 0; i < std::min(count, markers.size()); ++i)
        places.push_back({markers[i].x, markers[i].y});
    return places;
}

std::vector<MarkerLine> AsMarkers(const std::vector<Proposal> &proposals)
{
    std::vector<MarkerLine> markers;
    for (const Proposal &p : proposals)
        markers.push_back({MarkerClass::R, p.x, p.y});
    return markers;
}

struct LearningCase {
    const char *name;
    double diameter;
    bool sixteenBit;
    bool dark;
};

class BlobLearningTest : public ::testing::TestWithParam<LearningCase> {};

// The nuclei are 0.85 and 1.15 times the recipe's diameter, their edges
// blurred; ten markers learn a diameter among theirs, and the threshold
// learnt finds the other nuclei.
TEST_P(BlobLearningTest, LearnsTheNucleiFromTenOfThem)
{
    const LearningCase c = GetParam();
    MicrographRecipe recipe;
    // The field grows with the diameter, so the cases are equally crowded: 9 gives 360 by 270
    // pixels, 30 gives 1200 by 900, and either way there are 1200 squared diameters of room.
    recipe.width = int(40 * c.diameter);
    recipe.height = int(30 * c.diameter);
    recipe.diameter = c.diameter;
    recipe.single = 80;
    recipe.sixteenBit = c.sixteenBit;
    recipe.dark = c.dark;
    const Micrograph picture = MakeMicrograph(recipe);
    const Raster photo = AsRead(picture);
    const std::vector<MarkedPlace> examples = Places(picture.centres, 10);

    // The examples go in twice, and what comes back is scored without them. If 80 centres were all
    // proposed, the ten examples included, F1 against the other 70 would be 2 * 70 / (80 + 70) =
    // 0.93, below the 0.95 asked for.
    const LearntProposals learnt = ProposeLike(photo, examples, examples, c.dark);
    EXPECT_GE(learnt.search.diameter, 0.85 * c.diameter);
    EXPECT_LE(learnt.search.diameter, 1.2 * c.diameter);
    EXPECT_EQ(learnt.search.dark, c.dark);
    // Starts after the ten examples, so the picture must have at least ten centres.
    std::vector<MarkerLine> rest(picture.centres.begin() + 10, picture.centres.end());
    const DetectionScore score = Score(AsMarkers(learnt.proposals), rest, c.diameter);
    EXPECT_GE(score.F1(), 0.95) << score.matched << " matched of " << score.found << " found, " << score.truth
                                << " true";
}

// GoogleTest wants each case name unique and made of letters, digits or underscores, since it
// becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Pictures, BlobLearningTest,
                         ::testing::Values(LearningCase{"Small", 9, false, false},
                                           LearningCase{"Middling", 16, false, false},
                                           LearningCase{"LargeSixteenBit", 30, true, false},
                                           LearningCase{"DarkOnBright", 16, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BlobLearningTest, TheThresholdIsAQuarterOfTheMarkersLowerQuartile)
{
    const Raster photo = Discs(200, 60, 12, {{20, 30}, {60, 30}, {100, 30}, {140, 30}, {180, 30}}, 60);
    const BlobDetector detector(photo, 12, false);
    const std::vector<MarkedPlace> markers{{20, 30}, {60, 30}, {100, 30}, {140, 30}, {180, 30}};
    std::vector<double> strengths;
    for (const MarkedPlace &m : markers)
        strengths.push_back(detector.StrengthNear(m.x, m.y, 3));
    std::sort(strengths.begin(), strengths.end());
    // Of five sorted strengths, index 1 is the lower quartile. Were it 40, the threshold would be
    // 10, unless the floor kLeastLearntThreshold is higher.
    EXPECT_NEAR(LearnThreshold(detector, markers), std::max(kLeastLearntThreshold, strengths[1] / 4), 1e-9);
}

struct TooFewCase {
    const char *name;
    std::vector<MarkedPlace> markers;
    const char *message;
};

class TooFewMarkersTest : public ::testing::TestWithParam<TooFewCase> {};

TEST_P(TooFewMarkersTest, RefusesToLearn)
{
    // One flat colour, so that five markers on the picture pass the count and fail for want of an
    // object. Columns run from 0 to 79, which puts the marker at x = 80 outside.
    const Raster photo(80, 60, {40, 40, 40});
    EXPECT_EQ(MessageOf([&] { LearnDiameter(photo, GetParam().markers, false); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, TooFewMarkersTest,
    ::testing::Values(TooFewCase{"None", {}, "Learning needs at least 5 markers on the picture, not 0"},
                      TooFewCase{"Four",
                                 {{1, 1}, {5, 5}, {9, 9}, {20, 20}},
                                 "Learning needs at least 5 markers on the picture, not 4"},
                      // A marker off the picture tells nothing of it.
                      TooFewCase{"OneOffThePicture",
                                 {{1, 1}, {5, 5}, {9, 9}, {20, 20}, {80, 20}},
                                 "Learning needs at least 5 markers on the picture, not 4"},
                      TooFewCase{"OnAnEvenField",
                                 {{1, 1}, {5, 5}, {9, 9}, {20, 20}, {30, 20}},
                                 "The markers lie on no round objects brighter than their ground"}),
    [](const auto &info) { return std::string(info.param.name); });

struct ApartCase {
    const char *name;
    int dx; // the marker's offset from the object found, across
    bool proposed;
};

class ProposalsApartTest : public ::testing::TestWithParam<ApartCase> {};

TEST_P(ProposalsApartTest, LeavesOutTheObjectsWithinHalfADiameterOfAMarker)
{
    const ApartCase c = GetParam();
    const std::vector<FoundBlob> found{{100, 50, 30}, {300, 50, 40}};
    // The second marker is far from both objects and must remove nothing. The first is 3 down from
    // the object at 100: dx 9 gives 90, inside the limit of 100, and dx 10 gives 109, outside it.
    const std::vector<MarkedPlace> markers{{100 + c.dx, 53}, {500, 500}};
    const std::vector<Proposal> proposals = ProposalsApartFrom(found, 20, markers);
    // Stops the test here on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(proposals.size(), c.proposed ? 2U : 1U);
    // The object at 300 stays last in either case; it keeps its strength and takes the diameter
    // passed in.
    EXPECT_EQ(proposals.back().x, 300);
    EXPECT_EQ(proposals.back().diameter, 20);
    EXPECT_EQ(proposals.back().strength, 40);
}

// The marker lies 3 pixels down and dx across: within 10 pixels when
// dx^2 + 9 < 100.
INSTANTIATE_TEST_SUITE_P(Distances, ProposalsApartTest,
                         ::testing::Values(ApartCase{"OnIt", 0, false}, ApartCase{"Within", 9, false},
                                           ApartCase{"Beyond", 10, true}, ApartCase{"Farther", -25, true}),
                         [](const auto &info) { return std::string(info.param.name); });

class PointResponseTest : public ::testing::TestWithParam<double> {};

// The response the learning compares across scales is the detector's, at
// the sample that holds the pixel, edges included.
TEST_P(PointResponseTest, IsTheResponseAtThePixelsSample)
{
    const double sigma = GetParam();
    MicrographRecipe recipe;
    recipe.width = 160;
    recipe.height = 120;
    recipe.single = 6;
    const Raster photo = MakeMicrograph(recipe).ToRaster();
    const BlobResponse response(photo, sigma, false);
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{0, 0}, {80, 60}, {159, 119}, {3, 110}, {150, 7}}) {
        // Division drops the remainder, so the pixel maps to the block holding it: with a step of
        // 3, (159, 119) falls in sample (53, 39).
        const double expected = response.At(x / response.step(), y / response.step());
        // The tolerance is absolute near zero and relative for large responses: 0.001 at 0, 0.051
        // at 50.
        EXPECT_NEAR(PointResponse(photo, x, y, sigma, false), expected, 1e-3 * (1 + std::abs(expected)))
            << "at " << x << ", " << y;
    }
}

// Sigmas below and above the first blocks of 2 and of 3 pixels.
INSTANTIATE_TEST_SUITE_P(Sigmas, PointResponseTest, ::testing::Values(1.5, 4.0, 6.5, 9.5));

TEST(DetectionRunTest, AStopRequestedCancelsTheRunAndProgressRisesToTheEnd)
{
    MicrographRecipe recipe;
    const Raster photo = MakeMicrograph(recipe).ToRaster();
    std::vector<double> heard;
    // An empty stop token can never ask for a stop, so this run goes to its end.
    const DetectionRun watched{{}, [&](double done) { heard.push_back(done); }};
    EXPECT_FALSE(FindBlobs(photo, {.diameter = 16}, nullptr, watched).empty());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 1);

    std::stop_source source;
    int reports = 0;
    const DetectionRun stopped{source.get_token(), [&](double) {
                                   // Asking from inside the callback fixes the moment: the run
                                   // must notice before a third report.
                                   if (++reports == 2)
                                       source.request_stop();
                               }};
    EXPECT_THROW(FindBlobs(photo, {.diameter = 16}, nullptr, stopped), DetectionCancelled);
    EXPECT_EQ(reports, 2);
    const std::vector<MarkedPlace> examples = Places(MakeMicrograph(recipe).centres, 6);
    // A stop source cannot be reset, so this run begins with its stop already asked for.
    EXPECT_THROW(ProposeLike(photo, examples, examples, false, {source.get_token(), {}}), DetectionCancelled);
}

} // namespace
