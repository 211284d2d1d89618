// A file given for a count that holds none, such as a picture, is refused
// with what it is, and a count of no markers is only a file that holds
// one; a count saved as UTF-16 reads as its text.
#include "base/raster.h"
#include "base/text_decoding.h"
#include "markers/marker_text_file.h"
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_format_detection.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "marker_format_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

using namespace std::string_literals;

struct NoCountCase {
    const char *name;
    std::string content;
    std::string message;
};

void PrintTo(const NoCountCase &c, std::ostream *out) { *out << c.name; }

class NoCount : public ::testing::TestWithParam<NoCountCase> {};

TEST_P(NoCount, IsRefusedWithWhatTheFileIs)
{
    EXPECT_EQ(MessageOf([&] { ReadMarkerContent(GetParam().content, {}); }), GetParam().message);
}

// The first bytes of each kind, then a marker line, so that only the
// kind refuses the file.
const std::string kMarkerLine = "\nR 1 1\n";
// Has to stay above the table, like the line before it: these strings are built at start-up in the
// order of the file, and the table copies both.
const std::string kNoLines =
    "the file has no marker line and no header line (one beginning with ';'), so it is not a marker file";

// The suffix s keeps the bytes after a NUL; without it the Bmp entry would end after three bytes.
// A hex digit right after a \x escape would be read as part of it, so the ELF entry writes its E
// as \x45. Notes holds text but neither a marker line nor a line beginning with ';', which earns
// it kNoLines.
const NoCountCase kNoCounts[] = {
    {"Png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s + kMarkerLine, "the file is a PNG picture, not a marker file"},
    {"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s + kMarkerLine, "the file is a JPEG picture, not a marker file"},
    {"Bmp", "BM\x46\0\0\0\0\0\0\0\x36\0\0\0"s + kMarkerLine, "the file is a BMP picture, not a marker file"},
    {"TiffLittleEndian", "II*\0\x08\0\0\0"s + kMarkerLine, "the file is a TIFF picture, not a marker file"},
    {"TiffBigEndian", "MM\0*\0\0\0\x08"s + kMarkerLine, "the file is a TIFF picture, not a marker file"},
    {"BigTiff", "II+\0\x08\0\0\0"s + kMarkerLine, "the file is a TIFF picture, not a marker file"},
    {"Gif", "GIF89a" + kMarkerLine, "the file is a GIF picture, not a marker file"},
    {"Webp", "RIFF\x24\0\0\0WEBPVP8 "s + kMarkerLine, "the file is a WebP picture, not a marker file"},
    {"Pdf", "%PDF-1.7" + kMarkerLine, "the file is a PDF document, not a marker file"},
    {"Spreadsheet", "PK\x03\x04\x14\0\x06\0"s + kMarkerLine,
     "the file is a ZIP archive or Office document, not a marker file"},
    {"OldSpreadsheet", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + kMarkerLine,
     "the file is an OLE file or old Office document, not a marker file"},
    {"Gzip", "\x1F\x8B\x08\0"s + kMarkerLine, "the file is gzip-compressed data, not a marker file"},
    {"Czi", "ZISRAWFILE\0\0"s + kMarkerLine, "the file is a Zeiss CZI picture, not a marker file"},
    // An ELF program: no known kind, but a NUL at its start.
    {"OtherBinary", "\x7F\x45LF\x02\x01\x01\0"s + kMarkerLine, "the file is binary data, not a marker file"},
    {"Empty", "", "the file is empty, not a marker file"},
    {"OnlyAByteOrderMark", "\xEF\xBB\xBF", "the file is empty, not a marker file"},
    {"OnlyAUtf16ByteOrderMark", "\xFF\xFE", "the file is empty, not a marker file"},
    {"BlankLines", "\r\n\r\n", kNoLines},
    {"Notes", "Slide 4: counted twice, see lab book\n", kNoLines},
};

INSTANTIATE_TEST_SUITE_P(Contents, NoCount, ::testing::ValuesIn(kNoCounts),
                         [](const auto &info) { return std::string(info.param.name); });

// Each format's count of no markers is a count, not a refusal.
class CountOfNone : public ::testing::TestWithParam<const char *> {};

TEST_P(CountOfNone, IsReadAsNoMarkers)
{
    // An empty message means that nothing was thrown; the inner check makes sure that the count
    // read holds no marker.
    EXPECT_EQ(MessageOf([&] { EXPECT_TRUE(ReadMarkerContent(GetParam(), {}).markers.empty()); }), "");
}

// A header is enough to tell the format by: a line beginning with ';', an XML root, JSON keys or
// the column names of a table. The second entry has just the ';' line that Notes above lacks.
INSTANTIATE_TEST_SUITE_P(Formats, CountOfNone,
                         ::testing::Values("; \r\n; Total markers: 0\r\n", "; nothing counted\n",
                                           "<CellCounter_Marker_File><Marker_Data/></CellCounter_Marker_File>",
                                           R"({"type": "FeatureCollection", "features": []})", "x\ty\tclass\t\n",
                                           "index,axis-0,axis-1,label\n", R"({"classes": [], "points": {}})",
                                           "file,index,class,x,y\n"));

// Counts saved as UTF-16, with characters beyond ASCII and beyond the
// 16-bit plane, read as the same text in UTF-8 reads.
struct TextCase {
    const char *name;
    std::string utf8;
    // Empty where the text names no picture.
    std::string image;
    std::string markers;
    // The names of R, G, B and K in that order; a class that the file does not name keeps its
    // letter.
    std::string labels;
};

void PrintTo(const TextCase &c, std::ostream *out) { *out << c.name; }

class CountInUtf16 : public ::testing::TestWithParam<std::tuple<TextCase, Utf16>> {};

TEST_P(CountInUtf16, ReadsAsItsText)
{
    const auto &[c, order] = GetParam();
    const std::string bytes = InUtf16(c.utf8, order);
    // Detection has to see through the encoding: in UTF-16 every ASCII letter brings a NUL byte,
    // and a NUL at the start is otherwise a sign of binary data.
    EXPECT_EQ(DetectMarkerFormat(bytes), DetectMarkerFormat(c.utf8));
    const MarkerFileContent content = ReadMarkerContent(bytes, {});
    EXPECT_EQ(content.image, c.image);
    EXPECT_EQ(Describe(content.markers), c.markers);
    EXPECT_EQ(Describe(content.labels), c.labels);
}

// Fractions are dropped, so 7.5 and 8.5 become 7 and 8. In Napari axis-0 is y and axis-1 is x, so
// 4,3 reads as 3 4. A lower-case k counts as K, and the one class of a foreign file lands on R and
// names it. The XML still declares UTF-16 once it is decoded, and must not be decoded a second
// time. The file column of PointsTable is not taken as the picture, so its image stays empty.
const TextCase kTexts[] = {
    {"Tallyra", "; /données/🦠 lame.bmp\r\n; Total markers: 2\r\nR 1 2\r\nk 3 4\r\n", "/données/🦠 lame.bmp",
     "R 1 2;K 3 4;", "R|G|B|K"},
    {"CellCounterDeclaredUtf16",
     "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<CellCounter_Marker_File><Image_Properties>"
     "<Image_Filename>café.tif</Image_Filename></Image_Properties><Marker_Data><Marker_Type><Type>1</Type>"
     "<Name>α-SMA</Name><Marker><MarkerX>5</MarkerX><MarkerY>6</MarkerY></Marker></Marker_Type></Marker_Data>"
     "</CellCounter_Marker_File>\r\n",
     "café.tif", "R 5 6;", "α-SMA|G|B|K"},
    {"QupathGeojson",
     R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [7.5, 8.5]},
         "properties": {"classification": {"name": "Zelle 🦠"}}})",
     "", "R 7 8;", "Zelle 🦠|G|B|K"},
    {"QupathTsv", "x\ty\tclass\t\r\n1.5\t2.5\tTumör\r\n", "", "R 1 2;", "Tumör|G|B|K"},
    {"Napari", "index,axis-0,axis-1,label\r\n0,4,3,Glía\r\n", "", "R 3 4;", "Glía|G|B|K"},
    {"DotDotGoose", R"({"classes": ["Möwe"], "points": {"strand.jpg": {"Möwe": [{"x": 1.5, "y": 2.5}]}}})",
     "strand.jpg", "R 1 2;", "Möwe|G|B|K"},
    {"PointsTable", "file,index,class,x,y\r\nzählung.txt,1,R,9,8\r\n", "", "R 9 8;", "R|G|B|K"},
};

INSTANTIATE_TEST_SUITE_P(Formats, CountInUtf16,
                         ::testing::Combine(::testing::ValuesIn(kTexts),
                                            ::testing::Values(Utf16::LittleEndian, Utf16::BigEndian)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + Utf16Name(std::get<1>(info.param));
                         });

// UTF-16 as the import decodes it, block by block: whatever the blocks,
// the same text, each broken character one U+FFFD.
struct Utf16Case {
    const char *name;
    // Low byte first, which is what the decoder expects when built with false.
    std::string littleEndian;
    std::string utf8;
};

void PrintTo(const Utf16Case &c, std::ostream *out) { *out << c.name; }

class Utf16Decoding : public ::testing::TestWithParam<Utf16Case> {};

// Byte by byte, every 16-bit unit is split between two calls, so the decoder has to hold back an
// odd byte as well as the first half of a surrogate pair. Both ways have to give the same text.
TEST_P(Utf16Decoding, GivesTheTextInAnyBlocks)
{
    const auto &c = GetParam();
    std::string whole;
    Utf16Decoder atOnce(false);
    atOnce.Decode(c.littleEndian, whole);
    // Settles what is still held back. In HighHalfAtTheEnd and OddLastByte the U+FFFD can come
    // only here, as further input might have completed the character.
    atOnce.Finish(whole);
    EXPECT_EQ(whole, c.utf8);
    std::string bytewise;
    Utf16Decoder byByte(false);
    for (const char byte : c.littleEndian)
        byByte.Decode(std::string_view(&byte, 1), bytewise);
    byByte.Finish(bytewise);
    EXPECT_EQ(bytewise, c.utf8);
}

// SurrogatePair holds the units D83E and DDA0: 0x3E times 0x400, plus 0x1A0, plus 0x10000 gives
// U+1F9A0, four bytes in UTF-8. A half without its partner becomes U+FFFD, written EF BF BD, and
// the letter after it is kept. A NUL unit is text like any other.
const Utf16Case kUtf16Cases[] = {
    {"Latin", "R\0 \0\xE9\0"s, "R \xC3\xA9"},
    {"ThreeBytesInUtf8", "\xAC\x20", "\xE2\x82\xAC"},
    {"SurrogatePair", "\x3E\xD8\xA0\xDD", "\xF0\x9F\xA6\xA0"},
    {"HighHalfAtTheEnd", "G\0\x3E\xD8"s, "G\xEF\xBF\xBD"},
    {"HighHalfBeforeALetter", "\x3E\xD8K\0"s, "\xEF\xBF\xBDK"},
    {"LowHalfAlone", "\xA0\xDDR\0"s, "\xEF\xBF\xBDR"},
    {"OddLastByte", "G\0K"s, "G\xEF\xBF\xBD"},
    {"Nul", "\0\0"s, "\0"s},
};

INSTANTIATE_TEST_SUITE_P(Units, Utf16Decoding, ::testing::ValuesIn(kUtf16Cases),
                         [](const auto &info) { return std::string(info.param.name); });

// "Import markers from text" and the readers of marker text files on disk.
class MarkerTextOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetBounds(1000, 1000);
        // One marker is there beforehand, so that an import that clears the store can be told from
        // one that appends or adds nothing.
        store.AddMarker(MarkerClass::K, 9, 9);
    }

    std::string Markers() const
    {
        std::vector<MarkerLine> lines;
        for (const Marker &m : store.Markers())
            lines.push_back({m.markerClass, m.CentreX(), m.CentreY()});
        return Describe(lines);
    }

    ScratchFolder folder;
    MarkerStore store;
};

TEST_F(MarkerTextOnDisk, RefusesAPictureNamingItAndAddingNothing)
{
    const std::filesystem::path pictures = TALLYRA_MICROSCOPE_PICTURES;
    const Raster photo(8, 6, Rgb{10, 200, 30});
    WriteBmpFile(RasterRows(photo), folder / "cells.bmp");
    WriteJpegFile(RasterRows(photo), folder / "cells.jpg");
    const std::pair<std::string, std::string> cases[] = {
        {folder / "cells.bmp", "cells.bmp is a BMP picture, not a marker file"},
        {folder / "cells.jpg", "cells.jpg is a JPEG picture, not a marker file"},
        {(pictures / "grey8.png").string(), "grey8.png is a PNG picture, not a marker file"},
        {(pictures / "grey8_lzw.tif").string(), "grey8_lzw.tif is a TIFF picture, not a marker file"},
    };
    for (const auto &[path, message] : cases) {
        EXPECT_EQ(MessageOf([&] { ImportMarkers(path, store); }), message);
        EXPECT_EQ(MessageOf([&] { ReadMarkerLines(path); }), message);
        // ReadMarkerFile leaves out the file's name, so its message is rebuilt: in the first case
        // " is" stands at 9, and the text from 12 on goes behind "the file is". This needs file
        // names that do not hold " is" themselves.
        EXPECT_EQ(MessageOf([&] { ReadMarkerFile(path, {}); }),
                  "the file is" + message.substr(message.find(" is") + 3));
    }
    EXPECT_EQ(Markers(), "K 9 9;");
}

// Long enough to cross the reader's blocks, with a character of a
// surrogate pair in the header.
std::string LongCount()
{
    std::string text = "; /slides/🦠.bmp\r\n";
    // Gives about 178000 characters, twice as many bytes in UTF-16. The changing x makes a lost or
    // doubled line show, and it stays below the bound of 1000, so no centre is moved.
    for (int i = 0; i < 20000; ++i)
        text += "G " + std::to_string(i % 1000) + " 7\r\n";
    return text;
}

TEST_F(MarkerTextOnDisk, ImportsUtf16AsItsText)
{
    for (const Utf16 order : {Utf16::LittleEndian, Utf16::BigEndian}) {
        // The short text has no line end after its last marker, so the end of the file has to
        // close that line.
        for (const std::string &text : {"R 1 2\r\nb 3 4"s, LongCount()}) {
            const std::string path = folder.Write("utf16.txt", InUtf16(text, order));
            MarkerStore fromUtf8;
            fromUtf8.SetBounds(1000, 1000);
            auto reader = StringReader(text);
            EXPECT_EQ(ReadMarkers(reader, fromUtf8), true);
            MarkerStore fromUtf16;
            fromUtf16.SetBounds(1000, 1000);
            EXPECT_EQ(ImportMarkers(path, fromUtf16), true) << Utf16Name(order);
            // The UTF-8 reading serves as the expected result, and the markers have to match in
            // their order too.
            EXPECT_EQ(fromUtf16.Markers(), fromUtf8.Markers()) << Utf16Name(order);
        }
        std::string image;
        // Only the path in the header matters here, so the marker callback does nothing. The path
        // has to arrive in UTF-8 with its surrogate pair joined.
        ForEachMarkerInFile(
            folder.Write("long.txt", InUtf16(LongCount(), order)), [](const MarkerLine &) {},
            [&image](const std::string &path) { image = path; });
        EXPECT_EQ(image, "/slides/🦠.bmp");
    }
}

// A byte-order mark is no part of the first line, so a marker there counts.
TEST_F(MarkerTextOnDisk, ImportsAMarkerAfterAByteOrderMark)
{
    ImportMarkers(folder.Write("bom.txt", "\xEF\xBB\xBFR 1 2\r\n"), store);
    // The import appends, so the marker from SetUp stays first.
    EXPECT_EQ(Markers(), "K 9 9;R 1 2;");
}

} // namespace
