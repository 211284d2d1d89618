// A count saved as UTF-16 reads as its text.
#include "marker_format_support.h"
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_format_detection.h"
#include "markers/marker_text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

using namespace std::string_literals;

// Counts saved as UTF-16, with characters beyond ASCII and beyond the
// 16-bit plane, read as the same text in UTF-8 reads.
struct TextCase {
    const char *name;
    std::string utf8;
    std::string image;
    std::string markers;
    std::string labels;
};

void PrintTo(const TextCase &c, std::ostream *out) { *out << c.name; }

class CountInUtf16 : public ::testing::TestWithParam<std::tuple<TextCase, Utf16>> {};

TEST_P(CountInUtf16, ReadsAsItsText)
{
    const auto &[c, order] = GetParam();
    const std::string bytes = InUtf16(c.utf8, order);
    EXPECT_EQ(DetectMarkerFormat(bytes), DetectMarkerFormat(c.utf8));
    const MarkerFileContent content = ReadMarkerContent(bytes, {});
    EXPECT_EQ(content.image, c.image);
    EXPECT_EQ(Describe(content.markers), c.markers);
    EXPECT_EQ(Describe(content.labels), c.labels);
}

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

// "Import markers from text" and the readers of marker text files on disk.
class MarkerTextOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetBounds(1000, 1000);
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

// Long enough to cross the reader's blocks, with a character of a
// surrogate pair in the header.
std::string LongCount()
{
    std::string text = "; /slides/🦠.bmp\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "G " + std::to_string(i % 1000) + " 7\r\n";
    return text;
}

TEST_F(MarkerTextOnDisk, ImportsUtf16AsItsText)
{
    for (const Utf16 order : {Utf16::LittleEndian, Utf16::BigEndian}) {
        for (const std::string &text : {"R 1 2\r\nb 3 4"s, LongCount()}) {
            const std::string path = folder.Write("utf16.txt", InUtf16(text, order));
            MarkerStore fromUtf8;
            fromUtf8.SetBounds(1000, 1000);
            auto reader = StringReader(text);
            EXPECT_EQ(ReadMarkers(reader, fromUtf8), true);
            MarkerStore fromUtf16;
            fromUtf16.SetBounds(1000, 1000);
            EXPECT_EQ(ImportMarkers(path, fromUtf16), true) << Utf16Name(order);
            EXPECT_EQ(fromUtf16.Markers(), fromUtf8.Markers()) << Utf16Name(order);
        }
        std::string image;
        ForEachMarkerInFile(
            folder.Write("long.txt", InUtf16(LongCount(), order)), [](MarkerClass, std::int32_t, std::int32_t) {},
            [&image](const std::string &path) { image = path; });
        EXPECT_EQ(image, "/slides/🦠.bmp");
    }
}

// A byte-order mark is no part of the first line, so a marker there counts.
TEST_F(MarkerTextOnDisk, ImportsAMarkerAfterAByteOrderMark)
{
    ImportMarkers(folder.Write("bom.txt", "\xEF\xBB\xBFR 1 2\r\n"), store);
    EXPECT_EQ(Markers(), "K 9 9;R 1 2;");
}

} // namespace
