/*
 * Checks the text format of decisions files in both directions: a header, then one decision a
 * line. Writing is compared byte for byte and read back, reading accepts some harmless variations,
 * and anything else is refused with the number of the line and the field at fault. Most cases are
 * tables run by parameterized tests; refusals go straight to ParseDecisions, while the reading
 * cases pass through a file in a scratch folder. The name of the file beside a count is checked
 * last.
 */
#include "comparison/decisions_file.h"

#include "support/class_letters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr std::optional<MarkerClass> kNoClass;

// Covers a marker missing on either side, two classes that differ, two that agree, and both ends
// of the 32-bit range for a coordinate.
const std::vector<Decision> kDecisions{{120, 45, R, kNoClass, DecidedSide::This},
                                       {-3, 2147483647, kNoClass, G, DecidedSide::Other},
                                       {50, 50, G, B, DecidedSide::Other},
                                       {0, -2147483648, K, K, DecidedSide::This}};

// A missing class is an empty field between its commas, so each line keeps five fields. This
// string has to stay above kReadCases, which copies it during initialization: within one file such
// objects are built in the order they are defined.
const std::string kDecisionsText = "x,y,this_class,other_class,decision\n"
                                   "120,45,R,,this\n"
                                   "-3,2147483647,,G,other\n"
                                   "50,50,G,B,other\n"
                                   "0,-2147483648,K,K,this\n";

TEST(DecisionsFile, WritesOneDecisionALineAfterTheHeader)
{
    ScratchFolder folder;
    const std::string path = folder / "decisions.csv";
    WriteDecisionsFile(path, kDecisions);
    EXPECT_EQ(Slurp(path), kDecisionsText);
    EXPECT_EQ(ReadDecisionsFile(path), kDecisions);
}

TEST(DecisionsFile, OfNoDecisionsIsTheHeader)
{
    EXPECT_EQ(DecisionsText({}), "x,y,this_class,other_class,decision\n");
    EXPECT_TRUE(ParseDecisions("x,y,this_class,other_class,decision\n").empty());
}

struct ReadCase {
    const char *name;
    std::string text;
    std::vector<Decision> decisions;
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.name; }

class DecisionsReading : public ::testing::TestWithParam<ReadCase> {};

// Reading is more lenient than writing: it takes a byte order mark, CR LF, small class letters and
// a last line without a line end. The result is the same as for the plain form, and a header alone
// gives no decisions.
TEST_P(DecisionsReading, TakeWhatSpreadsheetsSave)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    EXPECT_EQ(ReadDecisionsFile(folder.Write("decisions.csv", c.text)), c.decisions);
}

const ReadCase kReadCases[] = {
    {"AsWritten", kDecisionsText, kDecisions},
    {"CrLfAndAByteOrderMark",
     "\xEF\xBB\xBFx,y,this_class,other_class,decision\r\n1,2,r,,other\r\n",
     {{1, 2, R, kNoClass, DecidedSide::Other}}},
    {"NoLineEndAtTheEnd", "x,y,this_class,other_class,decision\n7,8,,k,this", {{7, 8, kNoClass, K, DecidedSide::This}}},
    {"HeaderWithoutLineEnd", "x,y,this_class,other_class,decision", {}},
};

INSTANTIATE_TEST_SUITE_P(Decisions, DecisionsReading, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The counting frame tests have a struct of this name too; the unnamed namespaces keep the two
// apart when both are linked into one program.
struct RefusalCase {
    const char *name;
    std::string text;
    std::string message;
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class DecisionsRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DecisionsRefusals, NameTheLineAndTheFault)
{
    const auto &c = GetParam();
    EXPECT_EQ(MessageOf([&] { ParseDecisions(c.text); }), c.message);
}

// Has to be built before the table below, which appends each faulty line to it.
const std::string kDecisionsHead = "x,y,this_class,other_class,decision\n";

const RefusalCase kRefusalCases[] = {
    {"Empty", "", "line 1: the file is empty, without the header x,y,this_class,other_class,decision"},
    {"AnotherHeader", "x,y,class,decision\n1,2,R,this\n",
     "line 1: 'x,y,class,decision' is not the header x,y,this_class,other_class,decision"},
    {"NoHeader", "1,2,R,,this\n", "line 1: '1,2,R,,this' is not the header x,y,this_class,other_class,decision"},
    {"TooFewFields", kDecisionsHead + "1,2,R,this\n",
     "line 2: '1,2,R,this' has 4 fields, not the 5 of x,y,this_class,other_class,decision"},
    {"TooManyFields", kDecisionsHead + "1,2,R,,this,\n",
     "line 2: '1,2,R,,this,' has 6 fields, not the 5 of x,y,this_class,other_class,decision"},
    {"ABlankLine", kDecisionsHead + "1,2,R,,this\n\n3,4,R,,this\n",
     "line 3: the line is empty; a decisions file holds one decision a line"},
    {"ABlankLineAtTheEnd", kDecisionsHead + "1,2,R,,this\n\n",
     "line 3: the line is empty; a decisions file holds one decision a line"},
    {"ANumberWithAPoint", kDecisionsHead + "1,2.5,R,,this\n",
     "line 2: y '2.5' is not a whole number from -2147483648 to 2147483647"},
    {"ANumberTooLarge", kDecisionsHead + "2147483648,2,R,,this\n",
     "line 2: x '2147483648' is not a whole number from -2147483648 to 2147483647"},
    {"ANumberWithBlanks", kDecisionsHead + " 1,2,R,,this\n",
     "line 2: x ' 1' is not a whole number from -2147483648 to 2147483647"},
    {"AnEmptyNumber", kDecisionsHead + ",2,R,,this\n",
     "line 2: x '' is not a whole number from -2147483648 to 2147483647"},
    {"AClassName", kDecisionsHead + "1,2,NeuN+,,this\n",
     "line 2: this_class 'NeuN+' is none of R, G, B and K, nor empty for a count without a marker there"},
    {"AControlByte", kDecisionsHead + "1,2,R,\x1b,this\n",
     "line 2: other_class '\\x1B' is none of R, G, B and K, nor empty for a count without a marker there"},
    {"NoMarker", kDecisionsHead + "1,2,,,this\n",
     "line 2: this_class and other_class are both empty: the decision names no marker"},
    {"AnotherWord", kDecisionsHead + "1,2,R,,keep\n", "line 2: decision 'keep' is neither this nor other"},
    {"AWordInCapitals", kDecisionsHead + "1,2,R,,Other\n", "line 2: decision 'Other' is neither this nor other"},
    {"AQuotedField", kDecisionsHead + "1,2,R,,\"this\"\n", "line 2: decision '\"this\"' is neither this nor other"},
};

INSTANTIATE_TEST_SUITE_P(Decisions, DecisionsRefusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DecisionsFile, ReadingAMissingFileSaysSo)
{
    ScratchFolder folder;
    EXPECT_EQ(MessageOf([&] { ReadDecisionsFile(folder / "none.csv"); }), "File not found");
}

TEST(DecisionsFile, WritingIntoAMissingFolderSaysSo)
{
    ScratchFolder folder;
    // The folder is not created on the way; the write fails instead.
    EXPECT_EQ(MessageOf([&] { WriteDecisionsFile(folder / "nowhere/decisions.csv", kDecisions); }), "Invalid filename");
}

// Only the last extension gives way, so cells.tif.tallyra.txt keeps .tif.tallyra; a name without
// one just gets the ending added.
TEST(DecisionsFile, LiesBesideTheCountInPlaceOfItsLastExtension)
{
    EXPECT_EQ(DecisionsFileBeside("/lab/cells.txt"), "/lab/cells.decisions.csv");
    EXPECT_EQ(DecisionsFileBeside("/lab/cells.tif.tallyra.txt"), "/lab/cells.tif.tallyra.decisions.csv");
    EXPECT_EQ(DecisionsFileBeside("/lab/cells"), "/lab/cells.decisions.csv");
}

} // namespace
