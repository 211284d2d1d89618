#include "batch_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

enum class Match {
    Whole,
    // Help texts: only their beginning is pinned down.
    Start,
};

struct Invocation {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    Match outMatch = Match::Whole;
    // A file that the run must not leave behind.
    const char *notWritten = nullptr;
};

void PrintTo(const Invocation &c, std::ostream *out)
{
    *out << c.name;
}

class Invocations : public ::testing::TestWithParam<Invocation> {
protected:
    ScratchFolder folder_;
    ScratchFolder captures_;
};

TEST_P(Invocations, PrintAndExitAsExpected)
{
    const auto &c = GetParam();
    WriteFixtures(folder_);
    const Outcome outcome = RunBatch(c.args, folder_, captures_);
    EXPECT_EQ(outcome.status, c.status);
    if (c.outMatch == Match::Start) {
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
    } else {
        EXPECT_EQ(outcome.out, c.out);
    }
    EXPECT_EQ(outcome.err, c.err);
    if (c.notWritten) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / c.notWritten));
    }
}

const std::string kHeader = "file,image,R,G,B,K,total,error\n";
const std::string kMarksRow = "marks.txt,/data/slide 1.bmp,2,2,1,1,6,\n";
const std::string kSecondRow = "second.txt,\"C:\\pics\\a,b \"\"x\"\".bmp\",0,0,2,1,3,\n";

std::string UsageError(const std::string &command, const std::string &message)
{
    const std::string invocation = command.empty() ? "tallyra-batch" : "tallyra-batch " + command;
    return invocation + ": " + message + "\nTry '" + invocation + " --help'.\n";
}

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
    {"SummaryHelp", {"summary", "--help"}, 0, "Usage: tallyra-batch summary [--tsv] FILE.txt...\n", "",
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
    {"ConvertHelp", {"convert", "--help"}, 0, "Usage: tallyra-batch convert IN OUT\n", "", Match::Start},
    {"ConvertOneFile", {"convert", "photo.bmp"}, 2, "", UsageError("convert", "convert takes two files, IN and OUT")},
    {"ConvertTakesNoOptions", {"convert", "--size", "3", "photo.bmp", "out.bmp"}, 2, "",
     UsageError("convert", "unknown option '--size'"), Match::Whole, "out.bmp"},
    {"ConvertMissingInput", {"convert", "none.jpg", "out.bmp"}, 1, "",
     "tallyra-batch: none.jpg: Cannot open file none.jpg.\n", Match::Whole, "out.bmp"},
    {"ConvertEmptyBitmap", {"convert", "empty.bmp", "out.bmp"}, 1, "",
     "tallyra-batch: empty.bmp: Bitmap image is not valid.\n", Match::Whole, "out.bmp"},
};

INSTANTIATE_TEST_SUITE_P(Batch, Invocations, ::testing::ValuesIn(kInvocations),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
