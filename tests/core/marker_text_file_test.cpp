/*
 * Checks how marker text becomes markers in a MarkerStore and how a store becomes such a file. Two
 * tables feed texts through StringReader to ReadMarkers, one looking at the markers and the error
 * message, the other at the returned flag. The MarkerFileOnDisk tests go through real files with
 * ExportMarkers and ImportMarkers. Each store gets its bounds before its first marker, as an
 * import clamps centres to them.
 */
#include "markers/marker_text_file.h"

#include "base/error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

namespace fs = std::filesystem;

std::string Describe(const MarkerStore &store)
{
    std::ostringstream out;
    for (const Marker &m : store.Markers())
        out << ClassLetter(m.markerClass) << ' ' << m.CentreX() << ' ' << m.CentreY() << ';';
    return out.str();
}

struct ReadCase {
    const char *name;
    // A std::string rather than a literal, so that a case can hold NUL bytes; NulBytesAreBlanks
    // has to pass its length, 7, or the text would end at the first of them.
    std::string file;
    std::string markers; // "R x y;" per marker, in order
    const char *error;   // nullptr when the import ends normally
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.name; }

class ReadMarkersTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadMarkersTable, AddsTheMarkersOfEachLine)
{
    const auto &c = GetParam();
    MarkerStore store;
    store.SetBounds(1000, 1000);
    auto reader = StringReader(c.file);
    // The message is empty when nothing is raised. The markers are compared after an error too,
    // since those of the lines before it stay: in the Comma case R 1 1 is kept and R 2 2 is never
    // reached.
    EXPECT_EQ(MessageOf([&] { ReadMarkers(reader, store); }), c.error ? c.error : "");
    EXPECT_EQ(Describe(store), c.markers);
}

// A number is cut after 32 bytes, so 31 zeros and "12 9" read as 1 and 2, with the 9 skipped as a
// third number. In LfOnlyEmptyLineSwallowsNext the result is as if a line's first byte were taken
// before the rest is skipped to the next LF, so an empty line costs the one after it; with CR LF
// the CR is that first byte. -2147483648 still fits and is then clamped to 0, while 2147483648 is
// an error.
const ReadCase kReadCases[] = {
    {"LowerCaseLetter", "r 5 7\r\n", "R 5 7;", nullptr},
    {"NumberOnNextLine", "R 5\r\n7\r\nG 1 1\r\n", "R 5 7;G 1 1;", nullptr},
    {"ThirdNumberSkipped", "R 10 20 30\r\nB 1 2\r\n", "R 10 20;B 1 2;", nullptr},
    {"Comma", "R 1 1\r\nR 10,20\r\nR 2 2\r\n", "R 1 1;", "Invalid numeric input"},
    {"HexPrefixes", "R $1F 0x10\r\nG x1 X2\r\nB 0Xff $FFFFFFFF\r\n", "R 31 16;G 1 2;B 255 0;", nullptr},
    {"SignBeforeHex", "R -0x10 5\r\n", "", "Invalid numeric input"},
    {"DecimalTooLarge", "R 2147483648 0\r\n", "", "Invalid numeric input"},
    {"DecimalSmallest", "R -2147483648 0\r\n", "R 0 0;", nullptr},
    {"HexTooLarge", "R $100000000 0\r\n", "", "Invalid numeric input"},
    {"SignsAndZeros", "R +007 -0\r\n", "R 7 0;", nullptr},
    {"LoneSign", "R + 5\r\n", "", "Invalid numeric input"},
    {"PrefixWithoutDigits", "R 0x 5\r\n", "", "Invalid numeric input"},
    {"WordAfterLetter", "Red 5 5\r\n", "", "Invalid numeric input"},
    {"NoBlankAfterLetter", "R10 20\r\n", "R 10 20;", nullptr},
    {"TabsAndControlBytes",
     "K\t3\x01\x02"
     "4\r\n",
     "K 3 4;", nullptr},
    {"HeaderAndIndentedLinesSkipped", "; R 1 1\r\n R 2 2\r\n\tG 3 3\r\n9 9 9\r\nG 4 4\r\n", "G 4 4;", nullptr},
    {"LetterAloneAtEnd", "K", "K 0 0;", nullptr},
    {"OneNumberAtEnd", "B 12", "B 12 0;", nullptr},
    {"CtrlZEndsTheFile", "R 1 1\r\n\x1aR 2 2\r\n", "R 1 1;", nullptr},
    {"CtrlZWhileSkippingBlanks", "R 1 \x1a 5\r\n", "R 1 0;", nullptr},
    {"LfOnlyEmptyLineSwallowsNext", "R 1 1\n\nR 2 2\nR 3 3\n", "R 1 1;R 3 3;", nullptr},
    {"CrLfEmptyLineSkipsItself", "R 1 1\r\n\r\nR 2 2\r\n", "R 1 1;R 2 2;", nullptr},
    {"CrOnlyIsOneLine", "R 1 1\rR 2 2\rR 3 3\r", "R 1 1;", nullptr},
    {"EmptyFile", "", "", nullptr},
    {"LongRunSplitsAtThirtyTwoBytes", "R " + std::string(31, '0') + "12 9\r\n", "R 1 2;", nullptr},
    {"ClampedToBounds", "G -50 5000\r\n", "G 0 1000;", nullptr},
    {"NulBytesAreBlanks",
     std::string("R\0"
                 "5\0"
                 "6\r\n",
                 7),
     "R 5 6;", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, ReadMarkersTable, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ExactCase {
    const char *name;
    int markersBefore; // placed before the import
    std::string file;
    bool exact; // whether the store then holds exactly the file's markers
};

void PrintTo(const ExactCase &c, std::ostream *out) { *out << c.name; }

class ExactImport : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactImport, TellsWhetherTheStoreHoldsJustTheFile)
{
    const auto &c = GetParam();
    MarkerStore store;
    store.SetBounds(640, 480);
    for (int i = 0; i < c.markersBefore; ++i)
        store.AddMarker(MarkerClass::K, i, i);
    auto reader = StringReader(c.file);
    EXPECT_EQ(ReadMarkers(reader, store), c.exact);
}

// The remainders keep each centre inside 640 x 480, so no clamping can turn the flag false and
// only the number of lines matters; i = 700 gives "G 60 220".
std::string LinesOfG(std::size_t count)
{
    std::string file;
    for (std::size_t i = 0; i < count; ++i)
        file += "G " + std::to_string(i % 640) + ' ' + std::to_string(i % 480) + "\r\n";
    return file;
}

// The bounds are inclusive: 640 480 is still inside the picture, whereas 641 and -1 get clamped.
// Filling the store to its last place is exact; a single line without room is not.
const ExactCase kExactCases[] = {
    {"AnExportIntoAnEmptyStore", 0, "; /a.jpg\r\n; Total markers: 2\r\nR 1 2\r\nk 640 480\r\n", true},
    {"AnEmptyFileIntoAnEmptyStore", 0, "", true},
    {"IntoAStoreWithMarkers", 1, "R 1 2\r\n", false},
    {"ACentreClampedToThePicture", 0, "R 1 2\r\nG 641 5\r\n", false},
    {"ACentreAboveThePicture", 0, "R 1 -1\r\n", false},
    {"JustFillingTheStore", 0, LinesOfG(MarkerStore::kCapacity), true},
    {"OneLineMoreThanTheStoreHolds", 0, LinesOfG(MarkerStore::kCapacity + 1), false},
};

INSTANTIATE_TEST_SUITE_P(Files, ExactImport, ::testing::ValuesIn(kExactCases),
                         [](const auto &info) { return std::string(info.param.name); });

class MarkerFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { store.SetBounds(640, 480); }

    ScratchFolder dir;
    MarkerStore store;
};

TEST_F(MarkerFileOnDisk, WritesTheExampleFile)
{
    store.AddMarker(MarkerClass::R, 120, 45);
    store.AddMarker(MarkerClass::G, 300, 210);
    store.AddMarker(MarkerClass::R, 64, 7);
    store.AddMarker(MarkerClass::K, 0, 384);
    ExportMarkers(dir / "m.txt", "", store);
    EXPECT_EQ(Slurp(dir / "m.txt"), "; \r\n; Total markers: 4\r\n; R markers: 2\r\n; G markers: 1\r\n"
                                    "; B markers: 0\r\n; K markers: 1\r\n; Color   X   Y\r\n"
                                    "R 120 45\r\nG 300 210\r\nR 64 7\r\nK 0 384\r\n");
}

TEST_F(MarkerFileOnDisk, WritesNegativeCentresAndThePathUnchanged)
{
    store.AddMarker(MarkerClass::B, 0, 0);
    // Dragging, unlike importing, can leave a centre off the picture, here at -5, and the export
    // has to write it as it is.
    store.DragMarker(0, -500, 5, 15, 10);
    const std::string path = "/data/scans.old/caf\xe9.jpg";
    EXPECT_EQ(MarkerFileText(path, store).substr(0, path.size() + 4), "; " + path + "\r\n");
    EXPECT_NE(MarkerFileText(path, store).find("\r\nB -5 5\r\n"), std::string::npos);
}

TEST_F(MarkerFileOnDisk, ExportThenImportRestoresTheStore)
{
    store.ResizeAll(21);
    for (int i = 0; i < 200; ++i)
        store.AddMarker(kMarkerClasses[i % 4], i * 3, 480 - i * 2);
    const auto path = dir / "round.txt";
    ExportMarkers(path, "/x/y.bmp", store);
    MarkerStore back;
    back.SetBounds(640, 480);
    // The file keeps class and centre but not the size set with ResizeAll, so it has to be set
    // here again for the two stores to be equal.
    back.ResizeAll(21);
    ImportMarkers(path, back);
    EXPECT_EQ(back.Markers(), store.Markers());
}

TEST_F(MarkerFileOnDisk, ImportAppendsToExistingMarkers)
{
    const auto path = dir.Write("five.txt", "R 1 1\r\nR 2 2\r\nR 3 3\r\nR 4 4\r\nR 5 5\r\n");
    for (int i = 0; i < 12; ++i)
        store.AddMarker(MarkerClass::R, 0, 0);
    ImportMarkers(path, store);
    EXPECT_EQ(store.ClassCount(MarkerClass::R), 17);
    ImportMarkers(path, store);
    EXPECT_EQ(store.MarkerCount(), 22);
}

TEST_F(MarkerFileOnDisk, ImportIntoFullStoreReadsToTheEnd)
{
    const auto path = dir.Write("late-error.txt", "R 1 1\r\nR oops 1\r\n");
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        store.AddMarker(MarkerClass::G, 0, 0);
    // The full store takes neither line, yet the second still raises its error: a lack of room
    // does not end the reading early.
    EXPECT_EQ(MessageOf([&] { ImportMarkers(path, store); }), "Invalid numeric input");
    EXPECT_EQ(store.ClassCount(MarkerClass::R), 0);
}

TEST_F(MarkerFileOnDisk, ReportsSystemErrorsInTheUsersWords)
{
    EXPECT_EQ(MessageOf([&] { ImportMarkers(dir / "missing.txt", store); }), "File not found");
    EXPECT_EQ(MessageOf([&] { ImportMarkers(dir / "no-folder/a.txt", store); }), "Invalid filename");
    EXPECT_EQ(MessageOf([&] { ExportMarkers(dir / "no-folder/a.txt", "", store); }), "Invalid filename");
    EXPECT_EQ(MessageOf([&] { ExportMarkers(dir.path().string(), "", store); }), "Invalid filename");
}

TEST_F(MarkerFileOnDisk, FailedExportLeavesTheEarlierFile)
{
    const auto path = dir.Write("kept.txt", "earlier count");
    store.AddMarker(MarkerClass::R, 1, 1);
    // Writes to /dev/full fail with ENOSPC, which is 28 on Linux; systems without that device skip
    // the check.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(MessageOf([&] { ExportMarkers("/dev/full", "", store); }), "I/O error 28");
    }
    // Only the folder loses its write permission, so the refusal expected below comes from making
    // or renaming an entry in it, not from opening kept.txt.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string error = MessageOf([&] { ExportMarkers(path, "", store); });
    fs::permissions(dir.path(), fs::perms::owner_all);
    // Root is not bound by permission bits: its export succeeds, the message is empty and the file
    // then holds the new text.
    if (::geteuid() != 0) {
        EXPECT_EQ(error, "File access denied");
    }
    EXPECT_EQ(Slurp(path), error.empty() ? MarkerFileText("", store) : "earlier count");
    // No other file may be left beside it, whether the export succeeded or failed.
    for (const std::string &name : dir.Names())
        EXPECT_EQ(name, "kept.txt");
}

} // namespace
