#include "microscope_files/picture_file_reader.h"
#include "markers/marker_text_file.h"
#include "detection/blob_finder.h"
#include "batch_support.h"
#include "support/detection_score.h"
#include "support/synthetic_micrograph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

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
        EXPECT_EQ(outcome_.status, 0) << outcome_.err;
        return std::filesystem::exists(folder_ / "out.txt") ? ReadMarkerLines(folder_ / "out.txt")
                                                            : std::vector<MarkerLine>();
    }

    ScratchFolder folder_;
    ScratchFolder captures_;
    Outcome outcome_;
};

TEST_F(SuggestTest, WritesTheFoundObjectsAsExportMarkersToTextWrites)
{
    MicrographRecipe recipe;
    recipe.sixteenBit = true;
    const Micrograph picture = MakeMicrograph(recipe);
    const std::vector<MarkerLine> written = Suggest(picture, {"--class", "g"});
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
    mask.FillRect(0, 0, recipe.width / 2, recipe.height, {0, 0, 255});
    WriteBmpFile(RasterRows(mask), folder_ / "left.bmp");
    const std::vector<MarkerLine> everywhere = Suggest(picture, {});
    const std::vector<MarkerLine> left = Suggest(picture, {"--mask", "left.bmp"});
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
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
