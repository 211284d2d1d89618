#include "base/error.h"
#include "markers/marker_text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct LineCase {
    const char *name;
    std::string file;
    std::string calls; // "R x y;" per call, in order, "R x y z3 t2;" off the first plane
    const char *error; // nullptr when the file is read to its end
};

void PrintTo(const LineCase &c, std::ostream *out) { *out << c.name; }

std::string Called(const MarkerLine &m)
{
    std::string call = ClassLetter(m.markerClass) + (' ' + std::to_string(m.x)) + ' ' + std::to_string(m.y);
    if (!m.plane.Flat())
        call += " z" + std::to_string(m.plane.z + 1) + " t" + std::to_string(m.plane.t + 1);
    return call + ';';
}

class MarkerLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(MarkerLines, ReportEveryMarkerLineUnchanged)
{
    const auto &c = GetParam();
    std::ostringstream calls;
    auto reader = StringReader(c.file, 5);
    const std::string error =
        MessageOf([&] { ForEachMarkerLine(reader, [&calls](const MarkerLine &m) { calls << Called(m); }); });
    EXPECT_EQ(calls.str(), c.calls);
    EXPECT_EQ(error, c.error ? c.error : "");
}

const LineCase kLineCases[] = {
    {"HeaderSkipped", "; a.bmp\r\n; Total markers: 9\r\n; R markers: 9\r\nR 1 2\r\n", "R 1 2;", nullptr},
    {"InFileOrder", "k 1 1\r\nB 2 2\r\ng 3 3\r\nR 4 4\r\n", "K 1 1;B 2 2;G 3 3;R 4 4;", nullptr},
    // A store would clamp these to the picture; the lines are reported as written.
    {"NotClamped", "R -9 70000\r\nG $FFFFFFFF 2147483647\r\n", "R -9 70000;G -1 2147483647;", nullptr},
    {"IndentedLineSkipped", " R 1 1\r\nR 2 2\r\n", "R 2 2;", nullptr},
    {"StopsAtCtrlZ",
     "R 1 1\r\n\x1A"
     "R 2 2\r\n",
     "R 1 1;", nullptr},
    {"LetterAloneAtTheEnd", "K", "K 0 0;", nullptr},
    {"LinesBeforeAnErrorReported", "R 1 1\r\nG 2 2\r\nB 3,4\r\nK 5 5\r\n", "R 1 1;G 2 2;", "Invalid numeric input"},
    {"Empty", "", "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, MarkerLines, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ImagePathCase {
    const char *name;
    std::string file;
    std::string imagePath;
    std::string calls; // the image path heard as "[path]", then "R x y;" per marker
};

void PrintTo(const ImagePathCase &c, std::ostream *out) { *out << c.name; }

class HeaderImagePath : public ::testing::TestWithParam<ImagePathCase> {};

TEST_P(HeaderImagePath, IsHeardOnceBeforeTheMarkers)
{
    const auto &c = GetParam();
    std::ostringstream calls;
    auto reader = StringReader(c.file, 3);
    ForEachMarkerLine(
        reader, [&calls](const MarkerLine &m) { calls << Called(m); },
        [&calls](const std::string &path) { calls << '[' << path << ']'; });
    EXPECT_EQ(calls.str(), "[" + c.imagePath + "]" + c.calls);
}

const ImagePathCase kImagePathCases[] = {
    {"CrLf", "; /data/slide 1.bmp\r\n; Total markers: 1\r\nR 1 2\r\n", "/data/slide 1.bmp", "R 1 2;"},
    {"LfOnly", "; C:\\a.jpg\nG 3 4\n", "C:\\a.jpg", "G 3 4;"},
    {"EmptyPath", "; \r\nB 5 6\r\n", "", "B 5 6;"},
    {"CrAtTheEndKept", "; a.bmp\r", "a.bmp\r", ""},
    {"CrInsideKept", "; a\rb.bmp\r\nK 1 1\r\n", "a\rb.bmp", "K 1 1;"},
    {"EndsAtCtrlZ", "; a.bmp\x1A\r\nR 1 1\r\n", "a.bmp", ""},
    {"NoSpaceAfterSemicolon", ";a.bmp\r\nR 1 1\r\n", "", "R 1 1;"},
    {"FirstLineIsAMarker", "R 7 8\r\n; a.bmp\r\n", "", "R 7 8;"},
    {"IndentedHeader", " ; a.bmp\r\nR 1 1\r\n", "", "R 1 1;"},
    {"Empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Header, HeaderImagePath, ::testing::ValuesIn(kImagePathCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MarkerLinesInFile, AreReadInFileOrderUnclamped)
{
    const ScratchFolder folder;
    Spit(folder / "lines.txt", "; a.bmp\r\nk -3 9\r\nR 70000 $FFFFFFFF\r\n");
    const std::vector<MarkerLine> expected{{MarkerClass::K, -3, 9}, {MarkerClass::R, 70000, -1}};
    EXPECT_EQ(ReadMarkerLines(folder / "lines.txt"), expected);
    EXPECT_EQ(MessageOf([&] { ReadMarkerLines(folder / "none.txt"); }), "File not found");
}

TEST(MarkerLinesInFile, AreCountedBeyondTheStoreLimit)
{
    const ScratchFolder folder;
    std::string text;
    for (std::size_t i = 0; i < MarkerStore::kCapacity + 10; ++i)
        text += "b 1 1\r\n";
    Spit(folder / "many.txt", text);
    std::size_t count = 0;
    ForEachMarkerInFile(folder / "many.txt", [&count](const MarkerLine &) { ++count; });
    EXPECT_EQ(count, MarkerStore::kCapacity + 10);
}

struct FileErrorCase {
    const char *name;
    const char *path; // inside a fresh folder
    const char *error;
};

void PrintTo(const FileErrorCase &c, std::ostream *out) { *out << c.name; }

class MarkerFileErrors : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(MarkerFileErrors, SayWhatImportSays)
{
    const auto &c = GetParam();
    const ScratchFolder folder;
    const auto ignore = [](const MarkerLine &) {};
    MarkerStore store;
    EXPECT_EQ(MessageOf([&] { ForEachMarkerInFile(folder / c.path, ignore); }), c.error);
    EXPECT_EQ(MessageOf([&] { ImportMarkers(folder / c.path, store); }), c.error);
}

const FileErrorCase kFileErrorCases[] = {
    {"MissingFile", "none.txt", "File not found"},
    {"MissingFolder", "none/marks.txt", "Invalid filename"},
};

INSTANTIATE_TEST_SUITE_P(Files, MarkerFileErrors, ::testing::ValuesIn(kFileErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
