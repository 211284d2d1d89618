#include "series/picture_series.h"

#include "series/count_file.h"
#include "series/natural_order.h"
#include "series/paired_pictures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tallyra {
namespace {

using testing::MessageOf;
using testing::ScratchFolder;

struct OrderCase {
    const char *name;
    std::vector<std::string> sorted;
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, SortsAsPeopleRead)
{
    const std::vector<std::string> &expected = GetParam().sorted;
    std::vector<std::string> names(expected.rbegin(), expected.rend());
    std::stable_sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, expected);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_FALSE(NaturalLess(expected[i + 1], expected[i])) << expected[i + 1] << " before " << expected[i];
}

INSTANTIATE_TEST_SUITE_P(Names, NaturalOrder,
                         ::testing::Values(OrderCase{"NumbersAsNumbers", {"img2.tif", "img10.tif", "img100.tif"}},
                                           OrderCase{"CaseFolded", {"a1.png", "B1.png", "c1.png"}},
                                           OrderCase{"LeadingZerosThenBytes",
                                                     {"cells_007.tif", "cells_7.tif", "cells_08.tif"}},
                                           OrderCase{"SeveralNumberRuns", {"s1_f2.jpg", "s1_f10.jpg", "s2_f1.jpg"}},
                                           OrderCase{"PrefixFirst", {"cell.jpg", "cell1.jpg", "cella.jpg"}},
                                           OrderCase{"CaseOnlyByBytes", {"A.bmp", "a.bmp"}},
                                           OrderCase{"NumbersBeyondSixtyFourBits",
                                                     {"x99999999999999999999.png", "x100000000000000000000.png"}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ExtensionCase {
    const char *name;
    bool picture;
};

class SeriesExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(SeriesExtension, TakesTheMicroscopeAndCameraKinds)
{
    EXPECT_EQ(IsSeriesPicture(GetParam().name), GetParam().picture) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, SeriesExtension,
                         ::testing::Values(ExtensionCase{"a.bmp", true}, ExtensionCase{"a.JPG", true},
                                           ExtensionCase{"a.jpeg", true}, ExtensionCase{"a.Tif", true},
                                           ExtensionCase{"a.TIFF", true}, ExtensionCase{"a.png", true},
                                           ExtensionCase{"a.txt", false}, ExtensionCase{"a.tif.txt", false},
                                           ExtensionCase{"jpg", false}, ExtensionCase{"dir.png/a", false},
                                           ExtensionCase{"a.gif", false}));

TEST(PictureSeries, FolderListsItsPicturesInNaturalOrderWithoutCountsOrSubfolders)
{
    ScratchFolder folder;
    for (const char *name : {"img10.tif", "img2.PNG", "img1.jpg", "img1.txt", "notes.md", "tallyra-classes.txt"})
        folder.Write(name, "x");
    std::filesystem::create_directory(folder.path() / "sub.png");
    const PictureSeries series = PictureSeries::OfFolder(folder.path());
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series.at(0).filename(), "img1.jpg");
    EXPECT_EQ(series.at(1).filename(), "img2.PNG");
    EXPECT_EQ(series.at(2).filename(), "img10.tif");
}

TEST(PictureSeries, StepsFromAPictureInOrOutOfTheSeries)
{
    const PictureSeries series = PictureSeries::OfPictures({"/p/b2.tif", "/p/b10.tif", "/p/b1.tif"});
    EXPECT_EQ(series.Step("/p/b2.tif", 1), 2u);
    EXPECT_EQ(series.Step("/p/b2.tif", -1), 0u);
    EXPECT_EQ(series.Step("/p/b10.tif", 1), std::nullopt);
    EXPECT_EQ(series.Step("/p/b1.tif", -1), std::nullopt);
    // A picture opened that the series does not hold steps to its neighbours by name.
    EXPECT_EQ(series.Step("/p/b5.gif", 1), 2u);
    EXPECT_EQ(series.Step("/p/b5.gif", -1), 1u);
    EXPECT_EQ(PictureSeries().Step("/p/b1.tif", 1), std::nullopt);
}

TEST(PictureSeries, CountFileSitsBesideThePicture)
{
    EXPECT_EQ(CountFileOf("/data/run 1/cells_03.tif").path, "/data/run 1/cells_03.txt");
    EXPECT_EQ(CountFileOf("/data/a.b.jpeg").path, "/data/a.b.txt");
}

// Two observers' folders: the pictures of either, by name, each with the
// count beside it in each folder, a folder of counts alone included.
TEST(PairedPictures, PairTheCountsOfTwoFoldersByPicture)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "a");
    std::filesystem::create_directory(folder.path() / "b");
    for (const char *name : {"a/img10.tif", "a/img2.png", "b/img2.png", "b/img1.jpg", "a/notes.md"})
        folder.Write(name, "x");
    folder.Write("a/img2.txt", "; img2.png\r\nR 1 1\r\n");
    folder.Write("b/img2.txt", "; img2.png\r\nR 1 1\r\n");
    folder.Write("b/img10.txt", "; img10.tif\r\nR 1 1\r\n");
    folder.Write("a/img1.txt", "; other.jpg\r\nR 1 1\r\n");
    const auto pictures = PairedPictures(folder.path() / "a", folder.path() / "b");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].name, "img1.jpg");
    EXPECT_FALSE(pictures[0].inA.counted);
    EXPECT_EQ(pictures[0].inA.passedOver, folder.path() / "a/img1.txt");
    EXPECT_FALSE(pictures[0].inB.counted);
    EXPECT_EQ(pictures[1].name, "img2.png");
    EXPECT_TRUE(pictures[1].inA.counted);
    EXPECT_EQ(pictures[1].inB.path, folder.path() / "b/img2.txt");
    EXPECT_TRUE(pictures[1].inB.counted);
    EXPECT_EQ(pictures[2].name, "img10.tif");
    EXPECT_FALSE(pictures[2].inA.counted);
    EXPECT_TRUE(pictures[2].inB.counted);
}

TEST(SeriesArguments, PicturesNamedOpenTheFirstNamedInNaturalOrder)
{
    ScratchFolder folder;
    const std::string b = folder.Write("b10.jpg", "x");
    const std::string a = folder.Write("b2.png", "x");
    const SeriesStart start = SeriesFromArguments({b, a});
    ASSERT_EQ(start.series.size(), 2u);
    EXPECT_EQ(start.series.at(0), a);
    EXPECT_EQ(start.first, 1u);
}

TEST(SeriesArguments, AFolderOpensItsFirstPicture)
{
    ScratchFolder folder;
    folder.Write("z.bmp", "x");
    folder.Write("a.tiff", "x");
    const SeriesStart start = SeriesFromArguments({folder.path().string()});
    ASSERT_EQ(start.series.size(), 2u);
    EXPECT_EQ(start.first, 0u);
    EXPECT_EQ(start.series.at(0).filename(), "a.tiff");
}

struct BadArgumentCase {
    const char *name;
    std::vector<std::string> arguments; // relative to a scratch folder holding a.jpg, notes.txt, empty/, full/b.png
    const char *message;                // with the folder's path as "@"
};

class BadSeriesArgument : public ::testing::TestWithParam<BadArgumentCase> {};

TEST_P(BadSeriesArgument, IsRefusedWithAClearMessage)
{
    ScratchFolder folder;
    folder.Write("a.jpg", "x");
    folder.Write("notes.txt", "x");
    std::filesystem::create_directory(folder.path() / "empty");
    std::filesystem::create_directory(folder.path() / "full");
    folder.Write("full/b.png", "x");
    std::vector<std::string> arguments;
    for (const std::string &argument : GetParam().arguments)
        arguments.push_back(folder / argument);
    std::string expected = GetParam().message;
    expected.replace(expected.find('@'), 1, folder.path().string());
    EXPECT_EQ(MessageOf([&] { SeriesFromArguments(arguments); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadSeriesArgument,
    ::testing::Values(
        BadArgumentCase{"Missing", {"gone.jpg"}, "Cannot open @/gone.jpg: no such file or folder"},
        BadArgumentCase{"NotAPicture",
                        {"a.jpg", "notes.txt"},
                        "Cannot open @/notes.txt: not a picture (.bmp, .jpg, .jpeg, .tif, .tiff or .png)"},
        BadArgumentCase{
            "EmptyFolder", {"empty"}, "No picture in the folder @/empty (.bmp, .jpg, .jpeg, .tif, .tiff or .png)"},
        BadArgumentCase{"FolderAndPicture", {"a.jpg", "full"}, "Give one folder, or pictures: @/full is a folder"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
