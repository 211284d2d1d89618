// The lab's class names, from --class-names or the tallyra-classes.txt
// beside the counts, reach the files of other programs and summary's
// columns, and lead those files back to the same letters.
#include "markers/class_names.h"

#include "markers/marker_text_file.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/marker_file_writing.h"
#include "batch_support.h"
#include "core/marker_format_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// R and B are named while G and K are not, so expected headers mix names with bare letters:
// "NeuN+,G,double positive,K". The mixed line ends and the "#" line are part of the input. The
// same text serves as the file on disk, as the source of the expected names, and as the bytes a
// refused command must leave as they were.
constexpr const char *kNamesFile = "R=NeuN+\r\n# B is both stains\r\nB=double positive\r\n";

// Two B markers before one R: a file that keeps the classes in the order
// they come gives "double positive" first.
const std::vector<MarkerLine> kNamedCount{{MarkerClass::B, 5, 6}, {MarkerClass::B, 7, 8}, {MarkerClass::R, 1, 2}};

// Two folders hold the same count and differ only in the names file, so a difference in output
// between "named" and "plain" comes from the names. Commands run with the scratch folder as their
// working directory, which is why paths are given as "named/slide.txt".
class ClassNamesCommand : public BatchRun, public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *folder : {"named", "plain"}) {
            std::filesystem::create_directory(folder_.path() / folder);
            folder_.Write(std::string(folder) + "/slide.txt", MarkerFileText("slide.bmp", kNamedCount));
            // The picture is empty; the summary of the whole folder still has to list it by its
            // path beside its count.
            folder_.Write(std::string(folder) + "/slide.bmp", "");
        }
        folder_.Write("named/tallyra-classes.txt", kNamesFile);
    }
};

// `args` is what follows the word "summary" on the command line.
struct NamedHeaderCase {
    const char *name;
    std::vector<std::string> args;
    std::string header; // the first line summary prints
};

// Googletest finds this overload by the type's namespace and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const NamedHeaderCase &c, std::ostream *out) { *out << c.name; }

// The fixture is a `::testing::Test` already, so the parameter comes by `WithParamInterface`;
// `TestWithParam` would bring in a second `Test` base.
class SummaryHeader : public ClassNamesCommand, public ::testing::WithParamInterface<NamedHeaderCase> {};

TEST_P(SummaryHeader, NamesTheClassColumnsOnlyWhenAsked)
{
    std::vector<std::string> args{"summary"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Outcome outcome = Batch(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The newline is kept in the comparison. Were there none, `npos + 1` would wrap to 0 and the
    // empty string would fail against the header.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n') + 1), GetParam().header);
    // Tabs become commas in a copy, so one expected row serves --tsv as well and a failure still
    // prints the real output.
    std::string rows = outcome.out;
    std::replace(rows.begin(), rows.end(), '\t', ',');
    // One R, no G, two B and no K make 3, and the error column is empty. The search starts at the
    // picture's name because what stands before it differs by case, such as "named/" when a folder
    // is given.
    EXPECT_NE(rows.find("slide.bmp,1,0,2,0,3,\n"), std::string::npos) << outcome.out;
}

// The cases fix which names win: those beside the first file named, unless --class-names is given,
// which replaces the folder's file as a whole. With K=dead given in "named", R and B go back to
// their letters. The last argument makes each case's name the end of its test's name, so the names
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Batch, SummaryHeader,
    ::testing::Values(
        NamedHeaderCase{"LettersWithoutNames", {"plain/slide.txt"}, "file,image,R,G,B,K,total,error\n"},
        NamedHeaderCase{"LettersBesideNamesNotAskedFor", {"named/slide.txt"}, "file,image,R,G,B,K,total,error\n"},
        NamedHeaderCase{
            "LettersWhenNoClassIsNamed", {"--named-columns", "plain/slide.txt"}, "file,image,R,G,B,K,total,error\n"},
        NamedHeaderCase{"NamesBesideTheFirstFile",
                        {"--named-columns", "named/slide.txt", "plain/slide.txt"},
                        "file,image,NeuN+,G,double positive,K,total,error\n"},
        NamedHeaderCase{"NotBesideALaterFile",
                        {"--named-columns", "plain/slide.txt", "named/slide.txt"},
                        "file,image,R,G,B,K,total,error\n"},
        NamedHeaderCase{
            "NamesInTheFolder", {"--named-columns", "named"}, "file,image,NeuN+,G,double positive,K,total,error\n"},
        NamedHeaderCase{"NamesGiven",
                        {"--named-columns", "--class-names", "G=GFP+, K=dead", "plain/slide.txt"},
                        "file,image,R,GFP+,B,dead,total,error\n"},
        NamedHeaderCase{"NamesGivenOverTheFile",
                        {"--named-columns", "--class-names=K=dead", "named/slide.txt"},
                        "file,image,R,G,B,dead,total,error\n"},
        NamedHeaderCase{"NamesInTsv",
                        {"--named-columns", "--tsv", "named/slide.txt"},
                        "file\timage\tNeuN+\tG\tdouble positive\tK\ttotal\terror\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// "summary counts/*.txt" takes the names file in, and it is no count.
TEST_F(ClassNamesCommand, SummaryAndPointsPassOverTheNamesFile)
{
    // The names file comes last here and first for `points` below, so it has to be passed over in
    // either place without a row, an error or a change to the total.
    const Outcome summary = Batch({"summary", "named/slide.txt", "named/tallyra-classes.txt"});
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out, "file,image,R,G,B,K,total,error\nnamed/slide.txt,slide.bmp,1,0,2,0,3,\nTotal,,1,0,2,0,3,\n");
    const Outcome points = Batch({"points", "named/tallyra-classes.txt", "named/slide.txt"});
    EXPECT_EQ(points.status, 0) << points.err;
    EXPECT_EQ(points.out, "file,index,class,x,y\nnamed/slide.txt,1,B,5,6\nnamed/slide.txt,2,B,7,8\n"
                          "named/slide.txt,3,R,1,2\n");
}

// A folder's names file stays out of its rows, even with a picture named
// after it.
TEST_F(ClassNamesCommand, SummaryOfAFolderPassesOverTheNamesFile)
{
    // By its name this picture would pair with tallyra-classes.txt as its count. It must be listed
    // as not counted instead, with its five count columns empty and the total still 3.
    folder_.Write("named/tallyra-classes.png", "");
    const Outcome outcome = Batch({"summary", "--named-columns", "named"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "file,image,NeuN+,G,double positive,K,total,error\n"
                           "named/slide.txt,named/slide.bmp,1,0,2,0,3,\n"
                           ",named/tallyra-classes.png,,,,,,not counted\n"
                           "Total,,1,0,2,0,3,\n");
}

// `format` is the word given to --to and `written` the same format for the library's writer.
// `keepsOrder` tells whether the markers come back in the order they were counted or grouped by
// class.
struct NamedFormatCase {
    const char *name;
    const char *output;
    const char *format;
    MarkerFormat written;
    bool keepsOrder;
};

void PrintTo(const NamedFormatCase &c, std::ostream *out) { *out << c.name; }

class NamedConversions : public ClassNamesCommand, public ::testing::WithParamInterface<NamedFormatCase> {};

// Builds the expected file by calling the library's writer directly, so the test checks that the
// command hands it the same picture, source and labels. FOLDER stands in the source path until
// `InFolder` puts the real folder there.
std::string NamedBytes(const NamedFormatCase &c, const ClassNames &names)
{
    MarkerWriting writing;
    writing.format = c.written;
    writing.image = "slide.bmp";
    writing.source = "FOLDER/slide.txt";
    writing.labels = WithClassNames(LetterLabels(), names);
    return MarkerFileBytes(kNamedCount, writing);
}

// The search resumes where the last replacement began, so `folder` must not itself contain FOLDER,
// or the loop would not end.
std::string InFolder(std::string bytes, const std::string &folder)
{
    for (std::size_t at = bytes.find("FOLDER"); at != std::string::npos; at = bytes.find("FOLDER", at))
        bytes.replace(at, 6, folder);
    return bytes;
}

// Without names a count is written byte for byte as before; with the
// folder's names, the names are written and read back to their letters.
TEST_P(NamedConversions, WriteTheFoldersNamesAndReadThemBack)
{
    const NamedFormatCase &c = GetParam();
    // The output goes into the same folder as the count, so the way back finds the same names file
    // beside its input. No format is given on the way back: the command has to recognise the file
    // itself.
    for (const std::string folder : {"plain", "named"}) {
        const std::string out = folder + "/" + c.output;
        const Outcome outcome = Batch({"markers", folder + "/slide.txt", "-o", out, "--to", c.format});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const ClassNames names = folder == "named" ? ClassNames::ParseLines(kNamesFile) : ClassNames();
        EXPECT_EQ(Slurp(folder_ / out), InFolder(NamedBytes(c, names), folder)) << folder;
        const Outcome back = Batch({"markers", out, "-o", folder + "/back.txt"});
        ASSERT_EQ(back.status, 0) << back.err;
        std::vector<MarkerLine> expected = kNamedCount;
        // A stable sort keeps markers of one class in their order, so B 5 6 still comes before B 7
        // 8.
        if (!c.keepsOrder)
            std::stable_sort(expected.begin(), expected.end(), [](const MarkerLine &a, const MarkerLine &b) {
                return ClassIndex(a.markerClass) < ClassIndex(b.markerClass);
            });
        // A format that does not carry the picture's name reads back with an empty one in the
        // header.
        const bool namesPicture = c.written == MarkerFormat::Tallyra || NamesItsPicture(c.written);
        EXPECT_EQ(Slurp(folder_ / (folder + "/back.txt")), MarkerFileText(namesPicture ? "slide.bmp" : "", expected))
            << folder;
    }
    // Names given read the file back as the folder's names do.
    const Outcome given = Batch(
        {"markers", std::string("named/") + c.output, "-o", "given.txt", "--class-names", "R=NeuN+,B=double positive"});
    ASSERT_EQ(given.status, 0) << given.err;
    // Compares with the back.txt left by the loop's pass over "named", so this has to come after
    // the loop.
    EXPECT_EQ(Slurp(folder_ / "given.txt"), Slurp(folder_ / "named/back.txt"));
}

// Napari and Points both end in .csv, so the extension alone does not tell them apart on the way
// back.
INSTANTIATE_TEST_SUITE_P(
    Batch, NamedConversions,
    ::testing::Values(NamedFormatCase{"Tallyra", "out.txt", "tallyra", MarkerFormat::Tallyra, true},
                      NamedFormatCase{"CellCounter", "out.xml", "cellcounter", MarkerFormat::CellCounter, false},
                      NamedFormatCase{"QupathGeojson", "out.geojson", "qupath-geojson", MarkerFormat::QupathGeojson,
                                      false},
                      NamedFormatCase{"QupathTsv", "out.tsv", "qupath-tsv", MarkerFormat::QupathTsv, true},
                      NamedFormatCase{"Napari", "out.csv", "napari", MarkerFormat::Napari, true},
                      NamedFormatCase{"DotDotGoose", "out.pnt", "dotdotgoose", MarkerFormat::DotDotGoose, false},
                      NamedFormatCase{"Points", "points.csv", "points", MarkerFormat::Points, true}),
    [](const auto &info) { return std::string(info.param.name); });

// `status` is 2 where the command line itself is refused and 1 where a file is at fault; `err` is
// the whole of standard error.
struct NamesRefusalCase {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

void PrintTo(const NamesRefusalCase &c, std::ostream *out) { *out << c.name; }

class NamesRefusals : public ClassNamesCommand, public ::testing::WithParamInterface<NamesRefusalCase> {
protected:
    void SetUp() override
    {
        // The base's folders are needed too, and an override does not call the base's `SetUp` by
        // itself.
        ClassNamesCommand::SetUp();
        std::filesystem::create_directory(folder_.path() / "broken");
        folder_.Write("broken/slide.txt", MarkerFileText("", kNamedCount));
        folder_.Write("broken/tallyra-classes.txt", "R=NeuN+\nG=GFP+,bright\n");
    }
};

TEST_P(NamesRefusals, StopWithAMessageAndWriteNothing)
{
    // What the command prints is caught in a separate folder, so the capture files do not disturb
    // this comparison.
    const auto before = folder_.Names();
    const Outcome outcome = Batch(GetParam().args);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.err, GetParam().err);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(folder_.Names(), before);
    // An overwritten file keeps its name, so the listing above would miss it; the contents are
    // compared as well.
    EXPECT_EQ(Slurp(folder_ / "named/tallyra-classes.txt"), kNamesFile);
}

// The comma in "R=NeuN+,GFP+" splits the list, which leaves "GFP+" without a letter. In the last
// case the names file counts as an input although the command line gives it only as the output.
INSTANTIATE_TEST_SUITE_P(
    Batch, NamesRefusals,
    ::testing::Values(
        NamesRefusalCase{"CommaInAGivenName",
                         {"summary", "--class-names", "R=NeuN+,GFP+", "plain/slide.txt"},
                         2,
                         UsageError("summary", "option --class-names: 'GFP+' is not LETTER=NAME, such as R=NeuN+; a "
                                               "class name holds no comma")},
        NamesRefusalCase{"EqualsInAGivenName",
                         {"markers", "plain/slide.txt", "-o", "out.xml", "--class-names", "R=a=b"},
                         2,
                         UsageError("markers", "option --class-names: 'R=a=b': a class name holds no '='")},
        NamesRefusalCase{"CommaInTheFoldersNames",
                         {"summary", "broken/slide.txt"},
                         1,
                         "tallyra-batch: broken/tallyra-classes.txt: line 2: 'G=GFP+,bright': a class name holds no "
                         "comma; give one LETTER=NAME a line.\n"},
        NamesRefusalCase{"OutputOverTheNames",
                         {"markers", "named/slide.txt", "-o", "named/tallyra-classes.txt", "--to", "napari"},
                         1,
                         "tallyra-batch: The output named/tallyra-classes.txt is the same file as the input "
                         "named/tallyra-classes.txt.\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// A names file that is wrong does not matter where names are given.
TEST_F(ClassNamesCommand, GivenNamesLeaveTheFoldersFileUnread)
{
    // The comma would stop the command with status 1 if this file were read, so status 0 shows
    // that it was not.
    folder_.Write("plain/tallyra-classes.txt", "R=a,b\n");
    const Outcome outcome = Batch({"summary", "--named-columns", "--class-names", "R=NeuN+", "plain/slide.txt"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), "file,image,NeuN+,G,B,K,total,error");
}

TEST_F(ClassNamesCommand, HelpOfEveryReadingCommandTellsOfTheNames)
{
    for (const char *command : {"summary", "points", "tally", "compare", "render", "mask", "markers"})
        EXPECT_NE(Batch({command, "--help"}).out.find("--class-names NAMES"), std::string::npos) << command;
    // Only `summary` is checked for this option, as the class columns it names are summary's.
    EXPECT_NE(Batch({"summary", "--help"}).out.find("--named-columns"), std::string::npos);
}

} // namespace
