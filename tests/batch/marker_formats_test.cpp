// tallyra-batch markers converts counts between the formats and every lab
// command reads them all, as a user runs them.
#include "markers/marker_text_file.h"
#include "marker_formats/marker_file_reading.h"
#include "batch_support.h"
#include "core/marker_format_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Five classes: one more than the default map places.
const std::string kFiveClasses = "index,axis-0,axis-1,label\n0,1,2,a\n1,3,4,b\n2,5,6,c\n3,7,8,d\n4,9,10,e\n";
const std::string kBrokenXml = "<?xml version=\"1.0\"?>\n<CellCounter_Marker_File>\n</Marker_Data>\n";

std::string Usage(const std::string &command, const std::string &message)
{
    const std::string invocation = "tallyra-batch " + command;
    return invocation + ": " + message + "\nTry '" + invocation + " --help'.\n";
}

class MarkerFormatCommand : public BatchRun, public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFixtures(folder_);
        folder_.Write("five.csv", kFiveClasses);
        folder_.Write("broken.xml", kBrokenXml);
        // Files a count may be mistaken for.
        const std::filesystem::path pictures = TALLYRA_MICROSCOPE_PICTURES;
        std::filesystem::copy_file(pictures / "grey8.png", folder_ / "photo.png");
        std::filesystem::copy_file(pictures / "grey8_lzw.tif", folder_ / "photo.tif");
        folder_.Write("empty.txt", "");
        folder_.Write("notes.txt", "Slide 4 is counted twice: see the lab book.\n");
        folder_.Write("data.bin", std::string("\x7F"
                                              "ELF\x02\x01\x01\0\nR 1 1\n",
                                              14));
    }

    // Converts marks.txt into `name` with `extra` options; the run must succeed.
    void Convert(const std::string &name, const std::vector<std::string> &extra = {})
    {
        std::vector<std::string> args{"markers", "marks.txt", "-o", name};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome outcome = Batch(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
    }
};

std::vector<MarkerLine> MarksLines(bool groupedByClass)
{
    std::vector<MarkerLine> lines;
    for (const PlacedMarker &m : kMarks)
        lines.push_back({m.markerClass, m.x, m.y});
    if (groupedByClass) {
        std::stable_sort(lines.begin(), lines.end(), [](const MarkerLine &a, const MarkerLine &b) {
            return ClassIndex(a.markerClass) < ClassIndex(b.markerClass);
        });
    }
    return lines;
}

struct ConversionCase {
    const char *name;
    const char *output;
    std::vector<std::string> options;
    bool groupsByClass;
    const char *picture; // the picture the marker text written back names
};

void PrintTo(const ConversionCase &c, std::ostream *out) { *out << c.name; }

class Conversions : public MarkerFormatCommand, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversions, GiveTheCountBackAsItWas)
{
    const auto &c = GetParam();
    Convert(c.output, c.options);
    const Outcome back = Batch({"markers", c.output, "-o", "back.txt"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Slurp(folder_ / "back.txt"), MarkerFileText(c.picture, MarksLines(c.groupsByClass)));
}

const ConversionCase kConversions[] = {
    {"CellCounter", "out.xml", {}, true, "slide 1.bmp"},
    {"QupathGeojson", "out.GeoJSON", {}, true, ""},
    {"QupathTsv", "out.tsv", {"--to", "qupath-tsv"}, false, ""},
    {"Napari", "out.csv", {"--to", "napari"}, false, ""},
    {"DotDotGoose", "out.pnt", {}, true, "slide 1.bmp"},
    {"PointsTable", "out.csv", {"--to", "points"}, false, ""},
    {"Tallyra", "out.txt", {}, false, "/data/slide 1.bmp"},
    // --to decides over the name; --image names the picture.
    {"ToOverTheName", "out.txt", {"--to", "cellcounter", "--image", "/other/slide 2.jpg"}, true, "slide 2.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Batch, Conversions, ::testing::ValuesIn(kConversions),
                         [](const auto &info) { return std::string(info.param.name); });

// A count saved again as UTF-16 by a Windows tool converts as it did before.
class Utf16Conversions : public MarkerFormatCommand,
                         public ::testing::WithParamInterface<std::tuple<ConversionCase, Utf16>> {};

TEST_P(Utf16Conversions, GiveTheSameCountBack)
{
    const auto &[c, order] = GetParam();
    Convert(c.output, c.options);
    folder_.Write(std::string("utf16-") + c.output, InUtf16(Slurp(folder_ / c.output), order));
    std::vector<std::string> options;
    for (std::size_t i = 0; i + 1 < c.options.size(); ++i) {
        if (c.options[i] == "--to")
            options = {"--from", c.options[i + 1]};
    }
    const auto back = [&](const std::string &from, const std::string &to) {
        std::vector<std::string> args{"markers", from, "-o", to};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome outcome = Batch(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return Slurp(folder_ / to);
    };
    EXPECT_EQ(back(std::string("utf16-") + c.output, "back16.txt"), back(c.output, "back8.txt"));
}

INSTANTIATE_TEST_SUITE_P(Batch, Utf16Conversions,
                         ::testing::Combine(::testing::ValuesIn(kConversions),
                                            ::testing::Values(Utf16::LittleEndian, Utf16::BigEndian)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + Utf16Name(std::get<1>(info.param));
                         });

// Each lab command gives the same answer for a count in another program's
// file as for the marker text it was converted from.
struct SameAnswerCase {
    const char *name;
    const char *converted;
    std::vector<std::string> conversion; // options of the conversion
    std::vector<std::string> args;       // "{}" for the marker file
    const char *written = nullptr;       // a file the command writes, compared too
};

void PrintTo(const SameAnswerCase &c, std::ostream *out) { *out << c.name; }

class SameAnswers : public MarkerFormatCommand, public ::testing::WithParamInterface<SameAnswerCase> {
protected:
    std::pair<Outcome, std::string> RunWith(const std::string &markers)
    {
        std::vector<std::string> args = GetParam().args;
        std::replace(args.begin(), args.end(), std::string("{}"), markers);
        const Outcome outcome = Batch(args);
        const char *written = GetParam().written;
        return {outcome, written ? Slurp(folder_ / written) : std::string()};
    }
};

TEST_P(SameAnswers, ForTheTextAndItsConversion)
{
    const auto &c = GetParam();
    Convert(c.converted, c.conversion);
    const auto [fromText, writtenFromText] = RunWith("marks.txt");
    ASSERT_EQ(fromText.status, 0) << fromText.err;
    const auto [converted, writtenConverted] = RunWith(c.converted);
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, fromText.out);
    EXPECT_EQ(writtenConverted, writtenFromText);
}

const SameAnswerCase kSameAnswers[] = {
    {"CompareWithCellCounter", "marks.xml", {}, {"compare", "marks.txt", "{}", "--radius", "0"}},
    {"CompareOfQupath", "marks.geojson", {}, {"compare", "{}", "observer_a.txt", "--radius", "0"}},
    // The picture tallied chooses the project's count of it.
    {"TallyOfDotDotGoose",
     "marks.pnt",
     {"--image", "photo.bmp"},
     {"tally", "{}", "--grid", "20", "--image", "photo.bmp"}},
    {"TallyOfNapari", "marks.csv", {"--to", "napari"}, {"tally", "{}", "--grid", "16", "--tsv"}},
    // Markers overlap: the formats of one row per marker keep their order,
    // and with it which is drawn on top.
    {"RenderOfQupathTsv",
     "marks.tsv",
     {"--to", "qupath-tsv"},
     {"render", "--image", "photo.bmp", "--markers", "{}", "--grid", "10", "-o", "out.bmp"},
     "out.bmp"},
    {"MaskOfPointsTable",
     "marks.csv",
     {"--to", "points"},
     {"mask", "--image", "photo.jpg", "--markers", "{}", "--size", "7", "-o", "mask.bmp"},
     "mask.bmp"},
};

INSTANTIATE_TEST_SUITE_P(Batch, SameAnswers, ::testing::ValuesIn(kSameAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarkerFormatCommand, SummaryAndPointsNameThePictureAndTheClasses)
{
    Convert("marks.xml");
    const Outcome summary = Batch({"summary", "marks.xml"});
    EXPECT_EQ(summary.status, 0);
    EXPECT_EQ(summary.out, "file,image,R,G,B,K,total,error\nmarks.xml,slide 1.bmp,2,2,1,1,6,\n"
                           "Total,,2,2,1,1,6,\n");
    const Outcome points = Batch({"points", "five.csv", "--classes", "R=a,G=b,B=c,K=d,K=e"});
    EXPECT_EQ(points.status, 0);
    EXPECT_EQ(points.out, "file,index,class,x,y\nfive.csv,1,R,2,1\nfive.csv,2,G,4,3\nfive.csv,3,B,6,5\n"
                          "five.csv,4,K,8,7\nfive.csv,5,K,10,9\n");
}

TEST_F(MarkerFormatCommand, CellCounterFileNamesThePictureAndTheClasses)
{
    Convert("named.xml", {"--image", "C:\\slides\\s1.tif", "--classes", "R=Ki67+,G=2,B=Ki67-,K=Debris"});
    const std::string xml = Slurp(folder_ / "named.xml");
    EXPECT_NE(xml.find("     <Image_Filename>s1.tif</Image_Filename>\r\n"), std::string::npos);
    // G keeps type 2; R and B take the lowest numbers left.
    const MarkerFileContent content = ReadMarkerFile(folder_ / "named.xml", {});
    EXPECT_EQ(content.labels[0]->name, "Ki67+");
    EXPECT_EQ(content.labels[1]->name, "Type 2");
    EXPECT_EQ(content.labels[2]->name, "Ki67-");
    EXPECT_EQ(*content.labels[2]->type, 3);
}

TEST_F(MarkerFormatCommand, FailureLeavesAnEarlierFileAsItWas)
{
    folder_.Write("kept.txt", "earlier");
    const Outcome outcome = Batch({"markers", "five.csv", "-o", "kept.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(Slurp(folder_ / "kept.txt"), "earlier");
}

TEST_F(MarkerFormatCommand, HelpOfEveryReadingCommandTellsOfMarkerFiles)
{
    for (const char *command : {"summary", "points", "tally", "compare", "render", "mask", "markers"}) {
        const Outcome outcome = Batch({command, "--help"});
        EXPECT_NE(outcome.out.find("\nMarker files:\n"), std::string::npos) << command;
        EXPECT_NE(outcome.out.find("--classes MAP"), std::string::npos) << command;
    }
    EXPECT_EQ(Batch({"convert", "--help"}).out.find("Marker files:"), std::string::npos);
}

struct RefusalCase {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string out = "";
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class Refusals : public MarkerFormatCommand, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, StopWithAMessageAndWriteNothing)
{
    const auto &c = GetParam();
    const auto before = folder_.Names();
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(folder_.Names(), before);
}

const std::string kNoPlace = "'e' has no place among Tallyra's four classes: the first four classes of the file "
                             "become R, G, B and K, a class named R, G, B or K keeping its letter; give --classes to "
                             "say where it goes";

const RefusalCase kRefusals[] = {
    {"NoOutput", {"markers", "marks.txt"}, 2, Usage("markers", "option --output is required")},
    {"NoInput", {"markers", "-o", "out.xml"}, 2, Usage("markers", "markers takes one marker file, IN")},
    {"NameTellsNoFormat",
     {"markers", "marks.txt", "-o", "out.csv"},
     2,
     Usage("markers", "the format of 'out.csv' is not told by its name; give --to FORMAT")},
    {"UnknownFormat",
     {"markers", "marks.txt", "-o", "out.csv", "--to", "excel"},
     2,
     Usage("markers", "option --to takes tallyra, cellcounter, qupath-geojson, qupath-tsv, napari, dotdotgoose or "
                      "points, not 'excel'")},
    {"UnknownInputFormat",
     {"markers", "marks.txt", "-o", "out.xml", "--from", "xml"},
     2,
     Usage("markers", "option --from takes tallyra, cellcounter, qupath-geojson, qupath-tsv, napari, dotdotgoose "
                      "or points, not 'xml'")},
    {"CellCounterWithoutPicture",
     {"markers", "one.txt", "-o", "out.xml"},
     2,
     Usage("markers", "cellcounter files name the picture counted, and one.txt names none; give --image NAME")},
    {"DotDotGooseWithoutPicture",
     {"markers", "five.csv", "-o", "out.pnt", "--classes", "R=a,G=b,B=c,K=d,K=e"},
     2,
     Usage("markers", "dotdotgoose files name the picture counted, and five.csv names none; give --image NAME")},
    {"ClassWithoutPlace", {"markers", "five.csv", "-o", "out.txt"}, 1, "tallyra-batch: five.csv: " + kNoPlace + ".\n"},
    {"ClassMapOfAnotherLetter",
     {"markers", "five.csv", "-o", "out.txt", "--classes", "Q=a"},
     2,
     Usage("markers", "option --classes: 'Q' in 'Q=a' is not one of Tallyra's classes R, G, B and K")},
    {"ClassLeftOutOfTheMap",
     {"markers", "five.csv", "-o", "out.txt", "--classes", "R=a,G=b,B=c,K=d"},
     1,
     "tallyra-batch: five.csv: 'e' has markers but no place in --classes.\n"},
    {"MarkerTextFailing",
     {"markers", "bad.txt", "-o", "out.xml"},
     1,
     "tallyra-batch: bad.txt: Invalid numeric input.\n"},
    {"BrokenCellCounter",
     {"markers", "broken.xml", "-o", "out.txt"},
     1,
     // No full stop after a closing parenthesis, as the error box words it.
     "tallyra-batch: broken.xml: line 3, column 3: not well-formed XML (mismatched tag; "
     "<CellCounter_Marker_File> of line 2 is still open)\n"},
    {"ReadAsAnotherFormat",
     {"markers", "marks.txt", "-o", "out.txt", "--from", "napari"},
     1,
     "tallyra-batch: marks.txt: line 1: the header names no columns axis-0 and axis-1.\n"},
    {"IntoMissingFolder",
     {"markers", "marks.txt", "-o", "nowhere/out.xml"},
     1,
     "tallyra-batch: nowhere/out.xml: Invalid filename.\n"},
    {"CompareWithAClassWithoutPlace",
     {"compare", "marks.txt", "five.csv"},
     1,
     "tallyra-batch: five.csv: " + kNoPlace + ".\n"},
    {"SummaryRowOfAClassWithoutPlace",
     {"summary", "five.csv"},
     1,
     "",
     "file,image,R,G,B,K,total,error\nfive.csv,,,,,,," + std::string("\"") + kNoPlace + "\"\nTotal,,0,0,0,0,0,\n"},
    // A file that holds no count is no count of none.
    {"CompareAPicture",
     {"compare", "photo.png", "marks.txt"},
     1,
     "tallyra-batch: photo.png: the file is a PNG picture, not a marker file.\n"},
    {"CompareWithAJpeg",
     {"compare", "marks.txt", "photo.jpg"},
     1,
     "tallyra-batch: photo.jpg: the file is a JPEG picture, not a marker file.\n"},
    {"TallyOfABmp",
     {"tally", "photo.bmp", "--grid", "10"},
     1,
     "tallyra-batch: photo.bmp: the file is a BMP picture, not a marker file.\n"},
    {"MarkersOfATiff",
     {"markers", "photo.tif", "-o", "out.txt"},
     1,
     "tallyra-batch: photo.tif: the file is a TIFF picture, not a marker file.\n"},
    {"CompareWithAnEmptyFile",
     {"compare", "marks.txt", "empty.txt"},
     1,
     "tallyra-batch: empty.txt: the file is empty, not a marker file.\n"},
    {"PointsOfBinaryData",
     {"points", "data.bin"},
     1,
     "tallyra-batch: data.bin: the file is binary data, not a marker file.\n",
     "file,index,class,x,y\n"},
    {"SummaryOfNotes",
     {"summary", "notes.txt"},
     1,
     "",
     "file,image,R,G,B,K,total,error\nnotes.txt,,,,,,,\"the file has no marker line and no header line (one "
     "beginning with ';'), so it is not a marker file\"\nTotal,,0,0,0,0,0,\n"},
    {"TallyClassMapOfNoClass",
     {"tally", "five.csv", "--grid", "5", "--classes", ""},
     2,
     Usage("tally", "option --classes: no class given; entries are LETTER=CLASS, such as R=Ki67+")},
};

INSTANTIATE_TEST_SUITE_P(Batch, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
