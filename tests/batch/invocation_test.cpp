/*
 * Runs tallyra-batch with many argument lists and checks the exit status, output and error text of
 * each run and, for some rows, that a named file does not exist afterwards. The cases are rows of
 * kInvocations; gtest makes one test of each, which writes the input files and then passes the
 * row's arguments to Batch. Expected texts are put together from shared header and row constants,
 * from Compared, which closes the rows of a compare table, and from UsageError for refused
 * arguments. Those constants must stand above the table, because objects in one source file are
 * initialised in the order of their definitions.
 */
#include "batch_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Says how much of the output a row fixes. It applies to the output alone: status and error text
// are compared in full for both values.
enum class Match {
    // The default, so a row that says nothing has its output compared to the last character, the
    // final newline included.
    Whole,
    // Help texts: only their beginning is pinned down.
    Start,
};

// One command line with the results it must give. Rows are filled by position, so a new field
// belongs at the end with a default value; put elsewhere, it would shift the values that follow it
// in the rows. For the same reason a row that needs notWritten has to spell out outMatch first, as
// in Match::Whole, "out.bmp".
struct Invocation {
    const char *name;
    // One string for each argument after the program name. An option and its value may take two
    // strings, as --size 9 does, or one, as --size=10 does; RenderRepeatedOption mixes both forms
    // to show that they count as the same option.
    std::vector<std::string> args;
    // 0 goes with success, help included. 1 goes with arguments that were accepted but whose files
    // or sizes could not be worked with, such as a missing file or a grid of too many fields. 2
    // goes with refused arguments; those rows expect no output and a UsageError text.
    int status;
    std::string out;
    // Where a failing file is reported depends on the command. summary puts the message into the
    // error column of the table, so err stays empty although the status is 1; points leaves the
    // file's rows out and writes the message here.
    std::string err;
    // A row with Start needs a non-empty out: an empty beginning would match whatever the program
    // printed.
    Match outMatch = Match::Whole;
    // A file that the run must not leave behind.
    const char *notWritten = nullptr;
};

// gtest finds this overload through the namespace of Invocation, so the two must stay in the same
// one. Without it a failing row would be reported as the raw bytes of the struct instead of a name
// such as SummaryCsv.
void PrintTo(const Invocation &c, std::ostream *out)
{
    *out << c.name;
}

// Joins the folder and the Batch call of BatchRun with gtest's parameter. gtest constructs a new
// object for each row, so no member carries over from one row to the next.
class Invocations : public BatchRun, public ::testing::TestWithParam<Invocation> {};

// Runs the row's arguments once and compares the outcome piece by piece. The checks are EXPECT and
// not ASSERT, so a row with a wrong status still shows the output and error text that help to
// explain it.
TEST_P(Invocations, PrintAndExitAsExpected)
{
    const auto &c = GetParam();
    // Must come before Batch, since the rows name files such as marks.txt and photo.bmp. It also
    // means that notWritten cannot name a fixture, which would exist whatever the command did.
    WriteFixtures(folder_);
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    if (c.outMatch == Match::Start) {
        // substr takes at most c.out.size() characters and accepts a shorter output, so an empty
        // or cut-off help text fails the comparison instead of throwing. On failure gtest prints
        // both beginnings.
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
    } else {
        EXPECT_EQ(outcome.out, c.out);
    }
    // Compared whole for Start rows too. The help rows have an empty err, so help must go to the
    // output and nowhere else.
    EXPECT_EQ(outcome.err, c.err);
    // Null where there is nothing to look for. The name has to be the output name given in the
    // row's args, as out.bmp is in RenderGridZero; with another name the check would pass without
    // testing anything.
    if (c.notWritten) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / c.notWritten));
    }
}

// The error column is empty for a file that was read. A failed file keeps its place in the table
// with empty cells: missing.txt is followed by seven commas, which puts the message into the
// eighth column. If only the counting fails, as for bad.txt, the picture name is still given.
const std::string kHeader = "file,image,R,G,B,K,total,error\n";
// Agrees with the marks.txt rows of the Points case: R at 10,10 and 47,35, G at 34,12 and 100,-5,
// B at 20,26 and K at 40,30 give 2,2,1,1 and the total 6. Changing a marker of that fixture
// therefore also touches the points, tally and compare rows.
const std::string kMarksRow = "marks.txt,/data/slide 1.bmp,2,2,1,1,6,\n";
// Fields count from 1 and are cut at the right and bottom edges: spacing 20 over 48 x 36 pixels
// gives columns 20, 20 and 8 wide and rows 20 and 16 high. A marker outside goes to the nearest
// edge field, so G at 100,-5 is counted in row 1, column 3. Without a picture or size the markers
// set the extent, the largest x and y plus 1 each: 100 and 35 in marks.txt give 101 x 36, and
// spacing 50 makes columns of 50, 50 and 1.
const std::string kTallyHeader = "row,column,left,top,width,height,R,G,B,K,total\n";
// matched, other_class and only_A add up to A: for the two observers the total is 4 = 2 + 1 + 1. A
// pair of unequal classes stands on the row of its class in file A, so G shows other_class 1 while
// the row of its partner's class, B, shows 0. dice is twice matched over A plus B, here 2 * 2 / (4
// + 5) = 0.4444, and stays empty where both counts are 0, as there is nothing to divide by.
const std::string kCompareHeader = "class,A,B,matched,other_class,only_A,only_B,dice,radius,version\n";
// The comma in the picture name would split the column, so CSV puts the name in quotes and doubles
// the quotes inside it. The TSV row for the same file uses no quotes but doubles each backslash,
// and a tab within a name is written there as a backslash and a t.
const std::string kSecondRow = "second.txt,\"C:\\pics\\a,b \"\"x\"\".bmp\",0,0,2,1,3,\n";

// Rows of a compare table, each closed by the radius and the version.
std::string Compared(const std::string &rows, const std::string &radius = "10", char separator = ',')
{
    // The radius is text, as it only has to appear in the table. Its default of 10 is the radius
    // expected when a row gives no --radius; a TSV table must pass it as well to reach the
    // separator argument.
    const std::string origin = std::string(1, separator) + radius + separator + "tallyra-batch " + TALLYRA_PROJECT_VERSION;
    std::string closed;
    // Puts the origin in front of each line break. R,0,0,0,0,0,0, becomes
    // R,0,0,0,0,0,0,,10,tallyra-batch and the version, where the two adjoining commas enclose the
    // empty dice. Rows must end in a newline, or the last one would stay unclosed. Headers do not
    // pass through here, since they already name radius and version.
    for (char c : rows) {
        if (c == '\n')
            closed += origin;
        closed += c;
    }
    return closed;
}

// Names that stand for absent files, such as missing.txt, none.bmp and the folder nowhere, must
// stay out of the fixtures. Totals take in only the files that were read: with missing.txt and
// bad.txt between them, marks.txt and second.txt still add up to 2,2,3,2,9. The field count in
// TallyStrayMarkerWithoutPictureSize needs 64 bits: 2147483648 pixels at spacing 50 make 42949673
// columns and as many rows, 1844674410806929 fields in all. The same markers pass once a size is
// given, because the stray one then falls into an edge field.
const Invocation kInvocations[] = {
    // summary
    {"SummaryCsv", {"summary", "marks.txt", "second.txt"}, 0,
     kHeader + kMarksRow + kSecondRow + "Total,,2,2,3,2,9,\n", ""},
    {"SummaryTsv", {"summary", "--tsv", "second.txt", "tabbed.txt"}, 0,
     "file\timage\tR\tG\tB\tK\ttotal\terror\n"
     "second.txt\tC:\\\\pics\\\\a,b \"x\".bmp\t0\t0\t2\t1\t3\t\n"
     "tabbed.txt\ttab\\there\t1\t0\t0\t0\t1\t\n"
     "Total\t\t1\t0\t2\t1\t4\t\n",
     ""},
    {"SummaryFailingFilesInTheMiddle", {"summary", "marks.txt", "missing.txt", "bad.txt", "second.txt"}, 1,
     kHeader + kMarksRow + "missing.txt,,,,,,,File not found\n" + "bad.txt,bad.bmp,,,,,,Invalid numeric input\n"
         + kSecondRow + "Total,,2,2,3,2,9,\n",
     ""},
    {"SummaryMissingFolder", {"summary", "nowhere/marks.txt"}, 1,
     kHeader + "nowhere/marks.txt,,,,,,,Invalid filename\n" + "Total,,0,0,0,0,0,\n", ""},
    {"SummaryCountsBeyondTheStoreLimit", {"summary", "many.txt"}, 0,
     kHeader + "many.txt,many,0,0,0,70000,70000,\nTotal,,0,0,0,70000,70000,\n", ""},
    {"SummaryFileNamedLikeAnOption", {"summary", "--", "--tsv"}, 1,
     kHeader + "--tsv,,,,,,,File not found\nTotal,,0,0,0,0,0,\n", ""},
    {"SummaryWithoutFiles", {"summary"}, 2, "", UsageError("summary", "no marker file given")},
    {"SummaryUnknownOption", {"summary", "--csv", "marks.txt"}, 2, "",
     UsageError("summary", "unknown option '--csv'")},
    {"SummaryOptionWithValue", {"summary", "--tsv=yes", "marks.txt"}, 2, "",
     UsageError("summary", "option --tsv takes no value")},
    {"SummaryOfAFolderMarksPicturesNotCounted", {"summary", "series"}, 0,
     kHeader + ",series/cells2.jpg,,,,,,not counted\nseries/cells10.txt,series/cells10.tif,1,0,0,0,1,\n"
               "Total,,1,0,0,0,1,\n",
     ""},
    {"SummaryHelp", {"summary", "--help"}, 0, "Usage: tallyra-batch summary [--tsv] FILE.txt|FOLDER...\n", "",
     Match::Start},

    // points
    {"Points", {"points", "marks.txt", "second.txt"}, 0,
     "file,index,class,x,y\nmarks.txt,1,R,10,10\nmarks.txt,2,G,34,12\nmarks.txt,3,B,20,26\nmarks.txt,4,K,40,30\n"
     "marks.txt,5,R,47,35\nmarks.txt,6,G,100,-5\nsecond.txt,1,K,1,1\nsecond.txt,2,B,2,2\nsecond.txt,3,B,3,3\n",
     ""},
    {"PointsTsv", {"points", "--tsv", "tabbed.txt", "header_only.txt"}, 0,
     "file\tindex\tclass\tx\ty\ntabbed.txt\t1\tR\t1\t1\n", ""},
    {"PointsFailingFilesGiveNoRows", {"points", "one.txt", "missing.txt", "bad.txt", "tabbed.txt"}, 1,
     "file,index,class,x,y\none.txt,1,R,20,18\ntabbed.txt,1,R,1,1\n",
     "tallyra-batch: missing.txt: File not found.\ntallyra-batch: bad.txt: Invalid numeric input.\n"},
    {"PointsWithoutFiles", {"points"}, 2, "", UsageError("points", "no marker file given")},
    {"PointsHelp", {"points", "--help"}, 0, "Usage: tallyra-batch points [--tsv] FILE.txt...\n", "", Match::Start},

    // tally
    {"TallyOverThePicture", {"tally", "marks.txt", "--grid", "20", "--image", "photo.bmp"}, 0,
     kTallyHeader + "1,1,0,0,20,20,1,0,0,0,1\n1,2,20,0,20,20,0,1,0,0,1\n1,3,40,0,8,20,0,1,0,0,1\n"
         "2,1,0,20,20,16,0,0,0,0,0\n2,2,20,20,20,16,0,0,1,0,1\n2,3,40,20,8,16,1,0,0,1,2\n",
     ""},
    {"TallyOverAGivenSize", {"tally", "--width", "40", "--height=20", "marks.txt", "--grid", "20"}, 0,
     kTallyHeader + "1,1,0,0,20,20,1,0,0,0,1\n1,2,20,0,20,20,1,2,1,1,5\n", ""},
    {"TallyOverTheMarkersExtent", {"tally", "marks.txt", "--grid", "50", "--tsv"}, 0,
     "row\tcolumn\tleft\ttop\twidth\theight\tR\tG\tB\tK\ttotal\n1\t1\t0\t0\t50\t36\t2\t1\t1\t1\t5\n"
     "1\t2\t50\t0\t50\t36\t0\t0\t0\t0\t0\n1\t3\t100\t0\t1\t36\t0\t1\t0\t0\t1\n",
     ""},
    {"TallyStrayMarkerWithoutPictureSize", {"tally", "stray.txt", "--grid", "50"}, 1, "",
     "tallyra-batch: The markers reach to x 2147483647, y 2147483647: a grid of spacing 50 over them has "
     "1844674410806929 fields, more than 16777216; give the picture with --image, or its size with --width and "
     "--height.\n"},
    {"TallyStrayMarkerOverAGivenSize", {"tally", "stray.txt", "--grid", "50", "--width", "100", "--height", "50"}, 0,
     kTallyHeader + "1,1,0,0,50,50,0,1,0,0,1\n1,2,50,0,50,50,0,1,0,0,1\n", ""},
    {"TallyGivenSizeBeyondTheFields", {"tally", "marks.txt", "--grid", "1", "--width", "5000", "--height", "5000"}, 1,
     "", "tallyra-batch: A grid of spacing 1 over 5000 x 5000 pixels has 25000000 fields, more than 16777216.\n"},
    {"TallyOfNoMarkersWithoutAPicture", {"tally", "header_only.txt", "--grid", "10"}, 0, kTallyHeader, ""},
    {"TallyWithoutGrid", {"tally", "marks.txt"}, 2, "", UsageError("tally", "option --grid is required")},
    {"TallyGridZero", {"tally", "marks.txt", "--grid", "0"}, 2, "",
     UsageError("tally", "option --grid takes a whole number of at least 1, not '0'")},
    {"TallyWidthAlone", {"tally", "marks.txt", "--grid", "5", "--width", "40"}, 2, "",
     UsageError("tally", "options --width and --height go together")},
    {"TallyImageAndSize",
     {"tally", "marks.txt", "--grid", "5", "--image", "photo.bmp", "--width", "4", "--height", "4"}, 2, "",
     UsageError("tally", "option --image gives the size; --width and --height cannot be given with it")},
    {"TallyTwoFiles", {"tally", "marks.txt", "one.txt", "--grid", "5"}, 2, "",
     UsageError("tally", "tally takes one marker file")},
    {"TallyMalformedMarkers", {"tally", "bad.txt", "--grid", "5"}, 1, "",
     "tallyra-batch: bad.txt: Invalid numeric input.\n"},
    {"TallyMissingPicture", {"tally", "marks.txt", "--grid", "5", "--image", "none.bmp"}, 1, "",
     "tallyra-batch: none.bmp: Cannot open file none.bmp.\n"},
    {"TallyHelp", {"tally", "-h"}, 0, "Usage: tallyra-batch tally FILE.txt --grid SPACING", "", Match::Start},

    // compare
    {"CompareTwoObservers", {"compare", "observer_a.txt", "observer_b.txt"}, 0,
     kCompareHeader
         + Compared("R,1,3,1,0,0,2,0.5000\nG,1,0,0,1,0,0,0.0000\nB,1,2,1,0,0,0,0.6667\nK,1,0,0,0,1,0,0.0000\n"
                    "Total,4,5,2,1,1,2,0.4444\n"),
     ""},
    {"CompareWithinOnePixel", {"compare", "--radius", "1", "observer_a.txt", "observer_b.txt"}, 0,
     kCompareHeader
         + Compared("R,1,3,0,0,1,3,0.0000\nG,1,0,0,1,0,0,0.0000\nB,1,2,0,0,1,1,0.0000\nK,1,0,0,0,1,0,0.0000\n"
                    "Total,4,5,0,1,3,4,0.0000\n",
                    "1"),
     ""},
    {"CompareIdenticalFiles", {"compare", "marks.txt", "marks.txt", "--tsv"}, 0,
     "class\tA\tB\tmatched\tother_class\tonly_A\tonly_B\tdice\tradius\tversion\n"
         + Compared("R\t2\t2\t2\t0\t0\t0\t1.0000\nG\t2\t2\t2\t0\t0\t0\t1.0000\nB\t1\t1\t1\t0\t0\t0\t1.0000\n"
                    "K\t1\t1\t1\t0\t0\t0\t1.0000\nTotal\t6\t6\t6\t0\t0\t0\t1.0000\n",
                    "10", '\t'),
     ""},
    {"CompareEmptyFiles", {"compare", "header_only.txt", "header_only.txt"}, 0,
     kCompareHeader + Compared("R,0,0,0,0,0,0,\nG,0,0,0,0,0,0,\nB,0,0,0,0,0,0,\nK,0,0,0,0,0,0,\nTotal,0,0,0,0,0,0,\n"),
     ""},
    {"CompareAgainstAnEmptyFile", {"compare", "observer_a.txt", "header_only.txt"}, 0,
     kCompareHeader
         + Compared("R,1,0,0,0,1,0,0.0000\nG,1,0,0,0,1,0,0.0000\nB,1,0,0,0,1,0,0.0000\nK,1,0,0,0,1,0,0.0000\n"
                    "Total,4,0,0,0,4,0,0.0000\n"),
     ""},
    // Nearer across than within each class: the pairs of one class win.
    {"CompareWhereCellsTouch", {"compare", "touch_a.txt", "touch_b.txt"}, 0,
     kCompareHeader
         + Compared("R,1,1,1,0,0,0,1.0000\nG,1,1,1,0,0,0,1.0000\nB,0,0,0,0,0,0,\nK,0,0,0,0,0,0,\n"
                    "Total,2,2,2,0,0,0,1.0000\n"),
     ""},
    {"CompareConfusion", {"compare", "observer_a.txt", "observer_b.txt", "--confusion"}, 0,
     "A_class,B_R,B_G,B_B,B_K,B_none,radius,version\n"
         + Compared("R,1,0,0,0,0\nG,0,0,1,0,0\nB,0,0,1,0,0\nK,0,0,0,0,1\nnone,2,0,0,0,\n"),
     ""},
    {"CompareManyAtOnePoint", {"compare", "many.txt", "many.txt"}, 0,
     kCompareHeader
         + Compared("R,0,0,0,0,0,0,\nG,0,0,0,0,0,0,\nB,0,0,0,0,0,0,\nK,70000,70000,70000,0,0,0,1.0000\n"
                    "Total,70000,70000,70000,0,0,0,1.0000\n"),
     ""},
    {"CompareTooCrowded", {"compare", "crowd.txt", "crowd.txt", "--radius", "5000"}, 1, "",
     "tallyra-batch: Too many markers lie within 5000 pixels of each other to match them; a smaller radius "
     "helps.\n"},
    {"CompareConfusionTakesNoValue", {"compare", "marks.txt", "one.txt", "--confusion=yes"}, 2, "",
     UsageError("compare", "option --confusion takes no value")},
    {"CompareOneFile", {"compare", "marks.txt"}, 2, "", UsageError("compare", "compare takes two marker files, A and B")},
    {"CompareNegativeRadius", {"compare", "marks.txt", "one.txt", "--radius=-1"}, 2, "",
     UsageError("compare", "option --radius takes a whole number of at least 0, not '-1'")},
    {"ComparePictureWithoutOutput", {"compare", "marks.txt", "one.txt", "--picture", "photo.bmp"}, 2, "",
     UsageError("compare", "options --picture and --output go together")},
    {"CompareOutputWithoutPicture", {"compare", "marks.txt", "one.txt", "-o", "out.bmp"}, 2, "",
     UsageError("compare", "options --picture and --output go together"), Match::Whole, "out.bmp"},
    {"CompareMissingFile", {"compare", "marks.txt", "none.txt"}, 1, "", "tallyra-batch: none.txt: File not found.\n"},
    {"CompareMalformedMarkers", {"compare", "bad.txt", "marks.txt"}, 1, "",
     "tallyra-batch: bad.txt: Invalid numeric input.\n"},
    {"CompareHelp", {"compare", "--help"}, 0, "Usage: tallyra-batch compare A.txt B.txt [--radius R]", "",
     Match::Start},

    // the program
    {"ProgramHelp", {"--help"}, 0, "Usage: tallyra-batch COMMAND", "", Match::Start},
    {"ProgramShortHelp", {"-h"}, 0, "Usage: tallyra-batch COMMAND", "", Match::Start},
    {"Version", {"--version"}, 0, std::string("tallyra-batch ") + TALLYRA_PROJECT_VERSION + "\n", ""},
    {"UnknownCommand", {"count", "marks.txt"}, 2, "", UsageError("", "unknown command 'count'")},

    // render
    {"RenderHelp", {"render", "-o", "out.bmp", "--help"}, 0, "Usage: tallyra-batch render --image PICTURE", "",
     Match::Start, "out.bmp"},
    {"RenderWithoutImage", {"render", "-o", "out.bmp"}, 2, "", UsageError("render", "option --image is required"),
     Match::Whole, "out.bmp"},
    {"RenderWithoutOutput", {"render", "--image", "photo.bmp"}, 2, "",
     UsageError("render", "option --output is required")},
    {"RenderOptionWithoutValue", {"render", "--image", "photo.bmp", "-o"}, 2, "",
     UsageError("render", "option --output needs a value")},
    {"RenderRepeatedOption", {"render", "--image", "photo.bmp", "--size", "9", "--size=10", "-o", "out.bmp"}, 2,
     "", UsageError("render", "option --size given more than once"), Match::Whole, "out.bmp"},
    {"RenderSizeTooSmall", {"render", "--image", "photo.bmp", "--size", "0", "-o", "out.bmp"}, 2, "",
     UsageError("render", "option --size takes a whole number from 1 to 4096, not '0'"), Match::Whole, "out.bmp"},
    {"RenderSizeNotANumber", {"render", "--image", "photo.bmp", "--size", "12px", "-o", "out.bmp"}, 2, "",
     UsageError("render", "option --size takes a whole number from 1 to 4096, not '12px'"), Match::Whole,
     "out.bmp"},
    {"RenderGridZero", {"render", "--image", "photo.bmp", "--grid=0", "-o", "out.bmp"}, 2, "",
     UsageError("render", "option --grid takes a whole number of at least 1, not '0'"), Match::Whole, "out.bmp"},
    {"RenderMaskNotBmp", {"render", "--image", "photo.bmp", "--mask", "photo.jpg", "-o", "out.bmp"}, 2, "",
     UsageError("render", "a mask must be a .bmp file, not 'photo.jpg'"), Match::Whole, "out.bmp"},
    {"RenderStrayOperand", {"render", "--image", "photo.bmp", "marks.txt", "-o", "out.bmp"}, 2, "",
     UsageError("render", "unexpected argument 'marks.txt'"), Match::Whole, "out.bmp"},
    {"RenderMissingImage", {"render", "--image", "none.bmp", "-o", "out.bmp"}, 1, "",
     "tallyra-batch: none.bmp: Cannot open file none.bmp.\n", Match::Whole, "out.bmp"},
    {"RenderImageNotAJpeg", {"render", "--image", "marks.txt", "-o", "out.bmp"}, 1, "",
     "tallyra-batch: marks.txt: JPEG error #53.\n", Match::Whole, "out.bmp"},
    {"RenderMissingMarkers", {"render", "--image", "photo.bmp", "--markers", "none.txt", "-o", "out.bmp"}, 1, "",
     "tallyra-batch: none.txt: File not found.\n", Match::Whole, "out.bmp"},
    {"RenderMalformedMarkers", {"render", "--image", "photo.bmp", "--markers", "bad.txt", "-o", "out.bmp"}, 1, "",
     "tallyra-batch: bad.txt: Invalid numeric input.\n", Match::Whole, "out.bmp"},
    {"RenderMaskNotABitmap", {"render", "--image", "photo.bmp", "--mask", "fake.bmp", "-o", "out.bmp"}, 1, "",
     "tallyra-batch: fake.bmp: Bitmap image is not valid.\n", Match::Whole, "out.bmp"},
    {"RenderIntoMissingFolder", {"render", "--image", "photo.bmp", "-o", "nowhere/out.bmp"}, 1, "",
     "tallyra-batch: Cannot create file nowhere/out.bmp.\n"},

    // mask
    {"MaskHelp", {"mask", "-h"}, 0, "Usage: tallyra-batch mask --image PICTURE --markers FILE.txt", "",
     Match::Start},
    {"MaskAsJpeg", {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "mask.jpg"}, 2, "",
     UsageError("mask", "Can not save mask to a .JPG file"), Match::Whole, "mask.jpg"},
    {"MaskWithoutExtension", {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "mask"}, 2, "",
     UsageError("mask", "Can not save mask to a  file"), Match::Whole, "mask"},
    {"MaskWithoutMarkers", {"mask", "--image", "photo.bmp", "-o", "mask.bmp"}, 2, "",
     UsageError("mask", "option --markers is required"), Match::Whole, "mask.bmp"},
    {"MaskTakesNoGrid", {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "--grid", "5", "-o", "m.bmp"},
     2, "", UsageError("mask", "unknown option '--grid'"), Match::Whole, "m.bmp"},
    {"MaskMalformedMarkers", {"mask", "--image", "photo.bmp", "--markers", "bad.txt", "-o", "mask.bmp"}, 1, "",
     "tallyra-batch: bad.txt: Invalid numeric input.\n", Match::Whole, "mask.bmp"},

    // convert
    {"ConvertHelp", {"convert", "--help"}, 0,
     "Usage: tallyra-batch convert [--stretch] [--z N] [--t N] [--c N | --composite] IN OUT\n", "", Match::Start},
    {"ConvertOneFile", {"convert", "photo.bmp"}, 2, "", UsageError("convert", "convert takes two files, IN and OUT")},
    {"ConvertTakesNoOptions", {"convert", "--size", "3", "photo.bmp", "out.bmp"}, 2, "",
     UsageError("convert", "unknown option '--size'"), Match::Whole, "out.bmp"},
    {"ConvertMissingInput", {"convert", "none.jpg", "out.bmp"}, 1, "",
     "tallyra-batch: none.jpg: Cannot open file none.jpg.\n", Match::Whole, "out.bmp"},
    {"ConvertStretchNeedsNoValue", {"convert", "--stretch=yes", "photo.bmp", "out.bmp"}, 2, "",
     UsageError("convert", "option --stretch takes no value"), Match::Whole, "out.bmp"},
    {"ConvertMissingTiff", {"convert", "none.TIFF", "out.bmp"}, 1, "",
     "tallyra-batch: none.TIFF: Cannot open file none.TIFF.\n", Match::Whole, "out.bmp"},
    {"ConvertEmptyPng", {"convert", "empty.png", "out.bmp"}, 1, "",
     "tallyra-batch: empty.png: PNG error: the file ends early.\n", Match::Whole, "out.bmp"},
    {"ConvertEmptyBitmap", {"convert", "empty.bmp", "out.bmp"}, 1, "",
     "tallyra-batch: empty.bmp: Bitmap image is not valid.\n", Match::Whole, "out.bmp"},
    // suggest: the picture read as convert reads it, the refusals before it is read
    {"SuggestHelp", {"suggest", "--help"}, 0, "Usage: tallyra-batch suggest PICTURE -o OUT.txt --diameter D",
     "", Match::Start},
    {"SuggestNoDiameter", {"suggest", "photo.bmp", "-o", "out.txt"}, 2, "",
     UsageError("suggest", "suggest needs the objects' diameter in pixels: --diameter D"), Match::Whole, "out.txt"},
    {"SuggestDiameterBelowTwo", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "1.9"}, 2, "",
     UsageError("suggest", "option --diameter takes a diameter in pixels of at least 2, not '1.9'"), Match::Whole,
     "out.txt"},
    {"SuggestDiameterNotANumber", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "8px"}, 2, "",
     UsageError("suggest", "option --diameter takes a diameter in pixels of at least 2, not '8px'"), Match::Whole,
     "out.txt"},
    {"SuggestDiameterLargerThanThePicture", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "37"}, 1, "",
     "tallyra-batch: photo.bmp: The diameter of 37 pixels is larger than the 48 x 36 picture.\n", Match::Whole,
     "out.txt"},
    {"SuggestZeroThreshold", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "8", "--threshold", "0"}, 2,
     "", UsageError("suggest", "option --threshold takes a number above 0, not '0'"), Match::Whole, "out.txt"},
    {"SuggestBadClass", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "8", "--class", "RG"}, 2, "",
     UsageError("suggest", "option --class takes R, G, B or K, not 'RG'"), Match::Whole, "out.txt"},
    {"SuggestNoOutput", {"suggest", "photo.bmp", "--diameter", "8"}, 2, "",
     UsageError("suggest", "option --output is required")},
    {"SuggestTwoPictures", {"suggest", "photo.bmp", "photo.jpg", "-o", "out.txt", "--diameter", "8"}, 2, "",
     UsageError("suggest", "suggest takes one picture, PICTURE"), Match::Whole, "out.txt"},
    {"SuggestMaskNotBmp", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "8", "--mask", "static.png"}, 2,
     "", UsageError("suggest", "a mask must be a .bmp file, not 'static.png'"), Match::Whole, "out.txt"},
    {"SuggestMaskNotABitmap", {"suggest", "photo.bmp", "-o", "out.txt", "--diameter", "8", "--mask", "fake.bmp"},
     1, "", "tallyra-batch: fake.bmp: Bitmap image is not valid.\n", Match::Whole, "out.txt"},
    {"SuggestMissingPicture", {"suggest", "none.jpg", "-o", "out.txt", "--diameter", "8"}, 1, "",
     "tallyra-batch: none.jpg: Cannot open file none.jpg.\n", Match::Whole, "out.txt"},
    {"SuggestEmptyPng", {"suggest", "empty.png", "-o", "out.txt", "--diameter", "8"}, 1, "",
     "tallyra-batch: empty.png: PNG error: the file ends early.\n", Match::Whole, "out.txt"},
    {"SuggestEmptyBitmap", {"suggest", "empty.bmp", "-o", "out.txt", "--diameter", "8"}, 1, "",
     "tallyra-batch: empty.bmp: Bitmap image is not valid.\n", Match::Whole, "out.txt"},
};

// Names each test after its row, for example Batch/Invocations.PrintAndExitAsExpected/SummaryCsv.
// gtest takes only letters, digits and underscores here and stops on a duplicate, so a new row
// needs an unused name without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Batch, Invocations, ::testing::ValuesIn(kInvocations),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
