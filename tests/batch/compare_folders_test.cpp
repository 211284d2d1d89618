/*
 * Runs the compare command on two folders and checks the table it prints, one row per picture
 * followed by the totals and the limits of agreement. A fixture lays out two observers' folders
 * afresh for each test, and the tests then alter single files to make a picture impossible to
 * compare or to leave just one counted by both. A separate table of cases covers argument pairs
 * and options that are refused before a table appears.
 */
#include "batch_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Fifteen columns. Row() adds the last two, so its argument must bring thirteen cells, the empty
// ones included: a row without an error ends in a comma, the empty error cell.
const std::string kFoldersHeader =
    "picture,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,A_file,B_file,"
    "error,radius,version\n";

// Closes a row with the radius and the version.
std::string Row(const std::string &cells) { return cells + ",10,tallyra-batch " + TALLYRA_PROJECT_VERSION + "\n"; }

// Two observers' folders of one experiment: anna holds every picture but
// img5.png and counted four; ben keeps his counts of img1, img10 and img5
// beside his copies of them and counted img2 without a copy of it.
class CompareFolders : public BatchRun, public ::testing::Test {
protected:
    // The folders must exist before files are written into them. The files hold the awkward cases
    // of pairing: ben's count of img2 names a picture in another folder, his count of img10 names
    // none, img3 and img5 are counted by one observer each, and notes.md is no picture and gets no
    // row.
    void SetUp() override
    {
        for (const char *folder : {"anna", "ben"})
            std::filesystem::create_directory(folder_.path() / folder);
        for (const char *picture : {"anna/img1.tif", "anna/img2.tif", "anna/img3.tif", "anna/img10.tif", "ben/img1.tif",
                                    "ben/img10.tif", "ben/img5.png"})
            folder_.Write(picture, "");
        folder_.Write("anna/notes.md", "");
        folder_.Write("anna/img1.txt", "; img1.tif\r\nR 10 10\r\nG 50 50\r\nB 100 100\r\nK 300 300\r\n");
        folder_.Write("ben/img1.txt", "; img1.tif\r\nR 12 10\r\nR 14 10\r\nB 51 50\r\nB 100 104\r\nR 500 500\r\n");
        folder_.Write("anna/img2.txt", "; img2.tif\r\nR 1 1\r\nR 40 40\r\nG 80 80\r\n");
        folder_.Write("ben/img2.txt", "; /elsewhere/img2.tif\r\nR 2 2\r\n");
        folder_.Write("anna/img3.txt", "; img3.tif\r\nR 1 1\r\n");
        folder_.Write("ben/img5.txt", "; img5.png\r\nR 1 1\r\n");
        // A pair of one class and one of two.
        folder_.Write("anna/img10.txt", "; img10.tif\r\nK 5 5\r\nK 9 9\r\n");
        folder_.Write("ben/img10.txt", "; \r\nK 5 6\r\nG 9 9\r\n");
    }
};

// Bland-Altman by hand: the differences A - B are -1, 2 and 0, their mean
// 1/3 and their sample SD sqrt(((4/3)^2 + (5/3)^2 + (1/3)^2) / 2) = 1.5275,
// so the limits are 1/3 -+ 1.96 x 1.5275. Total pools the pairs of the
// three pictures: R-R 2, G-B 1, B-B 1, K-K 1, K-G 1, so kappa is (6 x 4 -
// (2 x 2 + 1 x 1 + 1 x 2 + 2 x 1)) / (6^2 - 9) = 15/27.
TEST_F(CompareFolders, PairTheCountsByPictureAndTellTheLimitsOfAgreement)
{
    const Outcome outcome = Batch({"compare", "anna", "ben"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // For img1, R-R and B-B match, G-B differs in class, K is only A's and two R are only B's.
    // Dice is 2 x 2 / (4 + 5) = 0.4444, detection F1 counts the G-B pair too, 2 x 3 / 9 = 0.6667,
    // and kappa is (3 x 2 - 3) / (9 - 3) = 0.5. The single pair of img2 makes kappa 0 / 0, so its
    // cell is empty. Rows go by number, img5 before img10, and Total leaves out img3 and img5,
    // which lack a partner.
    EXPECT_EQ(outcome.out, kFoldersHeader + Row("img1.tif,4,5,2,1,1,2,0.4444,0.5000,0.6667,anna/img1.txt,ben/img1.txt,")
                               + Row("img2.tif,3,1,1,0,2,0,0.5000,,0.5000,anna/img2.txt,ben/img2.txt,")
                               + Row("img3.tif,,,,,,,,,,anna/img3.txt,,not counted in B")
                               + Row("img5.png,,,,,,,,,,,ben/img5.txt,not counted in A")
                               + Row("img10.tif,2,2,1,1,0,0,0.5000,0.0000,1.0000,anna/img10.txt,ben/img10.txt,")
                               + Row("Total,9,8,4,2,3,2,0.4706,0.5556,0.7059,,,")
                               + Row("bland_altman,0.3333,-2.6606,3.3273,,,,,,,,,"));
}

// 2,100 places, each within a few thousand pixels of every other, are too
// many to match within 5000 pixels: that picture alone fails.
TEST_F(CompareFolders, TellAPictureThatCannotBeComparedAndLeaveItOutOfTheTotals)
{
    std::string crowd = "; img10.tif\r\n";
    // Fills a grid 50 wide and 42 high, so no two markers are even 70 pixels apart, far inside the
    // radius of 5000.
    for (int i = 0; i < 2100; ++i)
        crowd += "R " + std::to_string(i % 50) + ' ' + std::to_string(i / 50) + "\r\n";
    folder_.Write("anna/img10.txt", crowd);
    folder_.Write("ben/img10.txt", crowd);
    const Outcome outcome = Batch({"compare", "--tsv", "anna", "ben", "--radius", "5000"});
    // The failure is told in the picture's own row and by the status; standard error stays empty
    // and the other pictures are still compared.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    // Row() does not fit here: it writes commas and the radius 10.
    const std::string version = std::string("\t5000\ttallyra-batch ") + TALLYRA_PROJECT_VERSION + "\n";
    EXPECT_NE(outcome.out.find("\nimg10.tif\t\t\t\t\t\t\t\t\t\tanna/img10.txt\tben/img10.txt\tToo many markers lie "
                               "within 5000 pixels of each other to match them; a smaller radius helps"
                               + version),
              std::string::npos)
        << outcome.out;
    // The counts of img1 and img2 alone, 4 + 3 and 5 + 1. The cells after them are not checked.
    EXPECT_NE(outcome.out.find("\nTotal\t7\t6\t"), std::string::npos) << outcome.out;
    // The differences left are -1 and 2: mean 0.5, sample SD 3 / sqrt(2) = 2.1213, so the limits
    // are 0.5 -+ 4.1578.
    EXPECT_NE(outcome.out.find("\nbland_altman\t0.5000\t-3.6578\t4.6578\t\t\t\t\t\t\t\t\t" + version),
              std::string::npos)
        << outcome.out;
}

TEST_F(CompareFolders, GiveNoLimitsForOnePicture)
{
    // With these two counts gone, img1 is the only picture both observers counted. A sample SD
    // divides by one less than the number of pictures, here zero, so the row stays but its cells
    // are empty, the mean's as well, and the run still succeeds.
    std::filesystem::remove(folder_.path() / "ben/img2.txt");
    std::filesystem::remove(folder_.path() / "ben/img10.txt");
    const Outcome outcome = Batch({"compare", "anna", "ben"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("\n" + Row("bland_altman,,,,,,,,,,,,")), std::string::npos) << outcome.out;
}

struct FolderRefusal {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

void PrintTo(const FolderRefusal &c, std::ostream *out) { *out << c.name; }

class FolderRefusals : public BatchRun, public ::testing::TestWithParam<FolderRefusal> {};

TEST_P(FolderRefusals, PrintNoTable)
{
    const auto &c = GetParam();
    WriteFixtures(folder_);
    // Exists but holds nothing, so the refusal concerns the lack of pictures and not a missing
    // folder.
    std::filesystem::create_directory(folder_.path() / "empty");
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
}

// A wrong mix of arguments or options is a usage error, status 2, whichever side the folder is on.
// Folders without a picture are properly given but leave nothing to pair by, hence status 1.
const FolderRefusal kFolderRefusals[] = {
    {"AFolderAndAFile",
     {"compare", "series", "marks.txt"},
     2,
     UsageError("compare", "compare takes two marker files or two folders, not one of each")},
    {"AFileAndAFolder",
     {"compare", "marks.txt", "series"},
     2,
     UsageError("compare", "compare takes two marker files or two folders, not one of each")},
    {"TheConfusionTable",
     {"compare", "series", "series", "--confusion"},
     2,
     UsageError("compare", "option --confusion goes with two marker files, not folders")},
    {"AMerge",
     {"compare", "series", "series", "--merge", "merged.txt"},
     2,
     UsageError("compare", "option --merge goes with two marker files, not folders")},
    {"APicture",
     {"compare", "series", "series", "--picture", "photo.bmp", "-o", "out.bmp"},
     2,
     UsageError("compare", "option --picture goes with two marker files, not folders")},
    {"FoldersWithoutPictures",
     {"compare", "empty", "empty"},
     1,
     "tallyra-batch: neither empty nor empty holds a picture (.bmp, .jpg, .jpeg, .tif, .tiff or .png) to pair "
     "their counts by.\n"},
};

INSTANTIATE_TEST_SUITE_P(Compare, FolderRefusals, ::testing::ValuesIn(kFolderRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
