/*
 * Runs the batch program's suggest command on synthetic micrographs in a scratch folder and checks
 * the marker file, the printed text and the exit status. Helpers run the command and read out.txt
 * back, and leave the status and output in outcome_. The markers are compared with a direct call
 * of the blob finder, with another run of the command, or with the nuclei drawn, by F1 score.
 * Tests of --learn feed some of the drawn centres back as clicks.
 */
#include "microscope_files/picture_file_reader.h"
#include "markers/marker_text_file.h"
#include "detection/blob_finder.h"
#include "batch_support.h"
#include "support/detection_score.h"
#include "support/synthetic_micrograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Must agree with the "16" that Suggest passes as text, since the direct search and the scores use
// this value.
constexpr double kDiameter = 16;

class SuggestTest : public ::testing::Test {
protected:
    // Writes the recipe's picture as cells.png and runs suggest on it with
    // `options`; gives the markers written.
    std::vector<MarkerLine> Suggest(const Micrograph &picture, std::vector<std::string> options)
    {
        WritePng(picture, folder_ / "cells.png");
        std::vector<std::string> args{"suggest", "cells.png", "-o", "out.txt", "--diameter", "16"};
        args.insert(args.end(), options.begin(), options.end());
        outcome_ = RunBatch(args, folder_, captures_);
        // Not ASSERT_EQ, which can stand only in a function that returns void.
        EXPECT_EQ(outcome_.status, 0) << outcome_.err;
        return std::filesystem::exists(folder_ / "out.txt") ? ReadMarkerLines(folder_ / "out.txt")
                                                            : std::vector<MarkerLine>();
    }

    ScratchFolder folder_;
    ScratchFolder captures_;
    // Holds the latest run only, so a test that compares the output of two runs must copy it in
    // between.
    Outcome outcome_;
};

TEST_F(SuggestTest, WritesTheFoundObjectsAsExportMarkersToTextWrites)
{
    MicrographRecipe recipe;
    recipe.sixteenBit = true;
    const Micrograph picture = MakeMicrograph(recipe);
    const std::vector<MarkerLine> written = Suggest(picture, {"--class", "g"});
    // Reads the written file back instead of using the picture in memory, so the expected markers
    // come from the 16-bit values after the same stretch as in the command.
    const Raster photo = ConvertTo24Bit(ReadPictureFile(folder_ / "cells.png", DepthScaling::Stretch));
    std::vector<MarkerLine> expected = AsMarkers(FindBlobs(photo, {.diameter = kDiameter}));
    for (MarkerLine &m : expected)
        m.markerClass = MarkerClass::G;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Slurp(folder_ / "out.txt"), MarkerFileText("cells.png", expected));
    EXPECT_EQ(outcome_.out, "");
    EXPECT_EQ(outcome_.err, "");
}

TEST_F(SuggestTest, SearchesOnlyTheMarkedAreaOfTheMask)
{
    MicrographRecipe recipe;
    const Micrograph picture = MakeMicrograph(recipe);
    Raster mask(recipe.width, recipe.height, kWhite);
    // What is not white is marked: with a picture 256 pixels wide, columns 0 to 127.
    mask.FillRect(0, 0, recipe.width / 2, recipe.height, {0, 0, 255});
    WriteBmpFile(RasterRows(mask), folder_ / "left.bmp");
    const std::vector<MarkerLine> everywhere = Suggest(picture, {});
    const std::vector<MarkerLine> left = Suggest(picture, {"--mask", "left.bmp"});
    // The mask is to choose among the objects without changing how they are measured, so the run
    // over the whole picture, cut at the middle, gives the expected list in the same order.
    std::vector<MarkerLine> expected;
    for (const MarkerLine &m : everywhere)
        if (m.x < recipe.width / 2)
            expected.push_back(m);
    ASSERT_FALSE(expected.empty());
    EXPECT_LT(expected.size(), everywhere.size());
    EXPECT_EQ(left, expected);
}

TEST_F(SuggestTest, RefusesAMaskOfAnotherSize)
{
    WriteFixtures(folder_);
    WritePng(MakeMicrograph({}), folder_ / "cells.png");
    const Outcome outcome = RunBatch(
        {"suggest", "cells.png", "-o", "out.txt", "--diameter", "16", "--mask", "static.bmp"}, folder_, captures_);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tallyra-batch: cells.png: The mask is 48 x 36 pixels and the picture 256 x 256; a mask "
                           "must have the picture's size.\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.txt"));
}

TEST_F(SuggestTest, DarkFindsStainedNucleiOnABrightField)
{
    MicrographRecipe recipe;
    recipe.dark = true;
    const Micrograph picture = MakeMicrograph(recipe);
    EXPECT_GE(Score(Suggest(picture, {"--dark"}), picture.centres, kDiameter).F1(), 0.95);
    EXPECT_LE(Score(Suggest(picture, {}), picture.centres, kDiameter).F1(), 0.2);
}

// The counter's clicks: the first `count` nuclei of the picture as R
// markers, and a G marker on the next one.
std::vector<MarkerLine> Clicks(const Micrograph &picture, std::size_t count)
{
    // Needs more than count centres, because the one at index count is read too. With count 8,
    // indices 0 to 7 are copied as they are and index 8 becomes G.
    std::vector<MarkerLine> clicks(picture.centres.begin(), picture.centres.begin() + std::ptrdiff_t(count));
    MarkerLine other = picture.centres[count];
    other.markerClass = MarkerClass::G;
    clicks.push_back(other);
    return clicks;
}

class SuggestLearnTest : public SuggestTest {
protected:
    // Runs suggest on cells.png with `args` after the picture; gives the
    // markers written.
    std::vector<MarkerLine> Run(std::vector<std::string> args)
    {
        // Unlike Suggest, gives no diameter and writes no picture, so the test must write
        // cells.png first.
        args.insert(args.begin(), {"suggest", "cells.png", "-o", "out.txt"});
        outcome_ = RunBatch(args, folder_, captures_);
        EXPECT_EQ(outcome_.status, 0) << outcome_.err;
        EXPECT_EQ(outcome_.err, "");
        return std::filesystem::exists(folder_ / "out.txt") ? ReadMarkerLines(folder_ / "out.txt")
                                                            : std::vector<MarkerLine>();
    }

    Micrograph picture_ = MakeMicrograph(ScoredRecipes(320, 256, kDiameter)[2]);
};

// The numbers printed are the ones used: given again, they find the same
// objects, of which --learn leaves out those within D / 2 of a click of any
// class, and finds the rest of the nuclei.
TEST_F(SuggestLearnTest, PrintsTheNumbersItUsesAndLeavesOutTheClickedObjects)
{
    WritePng(picture_, folder_ / "cells.png");
    const std::vector<MarkerLine> clicks = Clicks(picture_, 8);
    folder_.Write("clicks.txt", MarkerFileText("cells.png", clicks));
    const std::vector<MarkerLine> learnt = Run({"--learn", "clicks.txt"});
    std::smatch printed;
    // The file holds nine clicks, yet eight are reported: the G click is not of the class learnt
    // from. Both numbers are captured for the second run.
    ASSERT_TRUE(std::regex_match(
        outcome_.out, printed,
        std::regex(R"(learnt from 8 markers: diameter ([0-9]+\.[0-9]) px, threshold ([0-9]+\.[0-9])\n)")))
        << outcome_.out;
    const double diameter = std::stod(printed[1]);
    EXPECT_NEAR(diameter, kDiameter, 0.2 * kDiameter);

    // The matches in printed point into outcome_.out, which this run replaces. They are copied
    // into the arguments beforehand and must not be read afterwards.
    const std::vector<MarkerLine> all = Run({"--diameter", printed[1], "--threshold", printed[2]});
    EXPECT_EQ(outcome_.out, "");
    std::vector<MarkerLine> apart;
    for (const MarkerLine &m : all)
        if (std::none_of(clicks.begin(), clicks.end(), [&](const MarkerLine &c) {
                // Strictly less: with a diameter of 16, an object exactly 8 pixels from a click
                // stays.
                return std::hypot(double(c.x) - m.x, double(c.y) - m.y) < diameter / 2;
            }))
            apart.push_back(m);
    // At least nine objects must go, one more than there are R clicks, which takes the G click as
    // well when each click lies on one object.
    EXPECT_LT(apart.size(), all.size() - 8);
    EXPECT_EQ(learnt, apart);

    // Skips the eight R clicks and the one G click, which stand first among the centres.
    const std::vector<MarkerLine> rest(picture_.centres.begin() + 9, picture_.centres.end());
    const DetectionScore score = Score(learnt, rest, kDiameter);
    EXPECT_GE(score.F1(), 0.85) << score.matched << " matched of " << score.found << " found, " << score.truth
                                << " true";
}

// Any marker file the program reads will do; --class picks the markers
// learnt from, and a number given is not learnt.
TEST_F(SuggestLearnTest, LearnsFromAnyMarkerFormatAndOnlyWhatIsNotGiven)
{
    WritePng(picture_, folder_ / "cells.png");
    std::vector<MarkerLine> clicks = Clicks(picture_, 6);
    folder_.Write("clicks.txt", MarkerFileText("cells.png", clicks));
    const std::vector<MarkerLine> fromText = Run({"--learn", "clicks.txt"});
    const std::string printed = outcome_.out;
    // Converts the clicks with the program's own markers command, called directly because Run
    // would put suggest first and replace outcome_.
    ASSERT_EQ(RunBatch({"markers", "clicks.txt", "-o", "clicks.xml"}, folder_, captures_).status, 0);
    EXPECT_EQ(Run({"--learn", "clicks.xml"}), fromText);
    EXPECT_EQ(outcome_.out, printed);

    // R becomes B and G becomes R, so the same six places are learnt from under another class.
    for (MarkerLine &m : clicks)
        m.markerClass = m.markerClass == MarkerClass::R ? MarkerClass::B : MarkerClass::R;
    folder_.Write("blue.txt", MarkerFileText("cells.png", clicks));
    std::vector<MarkerLine> blue = fromText;
    for (MarkerLine &m : blue)
        m.markerClass = MarkerClass::B;
    EXPECT_EQ(Run({"--learn", "blue.txt", "--class", "B"}), blue);
    EXPECT_EQ(outcome_.out, printed);

    Run({"--learn", "clicks.txt", "--diameter", "16"});
    EXPECT_TRUE(std::regex_match(outcome_.out, std::regex(R"(learnt from 6 markers: threshold [0-9]+\.[0-9]\n)")))
        << outcome_.out;
    Run({"--learn", "clicks.txt", "--threshold", "12"});
    EXPECT_TRUE(std::regex_match(outcome_.out, std::regex(R"(learnt from 6 markers: diameter [0-9]+\.[0-9] px\n)")))
        << outcome_.out;
    // With both numbers given nothing is left to learn, so no line is printed.
    const std::vector<MarkerLine> given = Run({"--learn", "clicks.txt", "--diameter", "16", "--threshold", "12"});
    EXPECT_EQ(outcome_.out, "");
    EXPECT_FALSE(given.empty());
}

// Takes the parameter through WithParamInterface because SuggestTest already derives from Test,
// and TestWithParam would bring in a second Test base.
class SuggestSetTest : public SuggestTest, public ::testing::WithParamInterface<MicrographRecipe> {};

TEST_P(SuggestSetTest, FindsTheNucleiOfTheSet)
{
    const Micrograph picture = MakeMicrograph(GetParam());
    const DetectionScore score = Score(Suggest(picture, {}), picture.centres, kDiameter);
    const double least = GetParam().name.starts_with("clean") ? 0.95 : 0.85;
    EXPECT_GE(score.F1(), least) << score.matched << " matched of " << score.found << " found, " << score.truth
                                 << " true";
}

INSTANTIATE_TEST_SUITE_P(Sets, SuggestSetTest, ::testing::ValuesIn(ScoredRecipes(320, 256, kDiameter)),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             // Test names may hold letters, digits and underscores, so the hyphens
                             // go.
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
