// The counts of stacks keep each marker on its plane: every format reads
// the plane it gives, writes the planes a count holds, and reads them back.
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_file_writing.h"
#include "marker_formats/marker_format_detection.h"
#include "marker_format_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

std::string CellCounter(const std::string &markers)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CellCounter_Marker_File>\n<Marker_Data>\n"
           "<Marker_Type><Type>1</Type>\n"
           + markers + "</Marker_Type>\n</Marker_Data>\n</CellCounter_Marker_File>\n";
}

std::string PlacedMarker(int x, int y, const std::string &z)
{
    return "<Marker><MarkerX>" + std::to_string(x) + "</MarkerX><MarkerY>" + std::to_string(y) + "</MarkerY>" + z
           + "</Marker>\n";
}

std::string Slice(int z) { return "<MarkerZ>" + std::to_string(z) + "</MarkerZ>"; }

struct PlaneFileCase {
    const char *name;
    std::string content;
    std::string markers;
    std::optional<HyperstackShape> stack = {};
};

void PrintTo(const PlaneFileCase &c, std::ostream *out) { *out << c.name; }

class PlanesRead : public ::testing::TestWithParam<PlaneFileCase> {};

TEST_P(PlanesRead, PutEachMarkerOnItsPlane)
{
    const auto &c = GetParam();
    MarkerReading reading;
    reading.stack = c.stack;
    EXPECT_EQ(Describe(ReadMarkerContent(c.content, reading).markers), c.markers);
}

const PlaneFileCase kPlaneFiles[] = {
    // A flat picture's markers lie on image 1, or give none.
    {"CellCounterSeveralSlices",
     CellCounter(PlacedMarker(1, 2, Slice(1)) + PlacedMarker(3, 4, Slice(2)) + PlacedMarker(5, 6, "")),
     "R 1 2;R 3 4 z2;R 5 6;"},
    // Of a stack of 2 channels and 3 slices: images 1 and 2 are the two
    // channels of slice 1, image 6 channel 2 of slice 3.
    {"CellCounterOfChannels",
     CellCounter(PlacedMarker(1, 1, Slice(1)) + PlacedMarker(2, 2, Slice(2)) + PlacedMarker(3, 3, Slice(6))),
     "R 1 1;R 2 2;R 3 3 z3;", HyperstackShape{2, 3, 1}},
    // 2 slices of 2 frames: image 3 is slice 1 of frame 2.
    {"CellCounterOfFrames", CellCounter(PlacedMarker(1, 1, Slice(3)) + PlacedMarker(2, 2, Slice(4))),
     "R 1 1 z1 t2;R 2 2 z2 t2;", HyperstackShape{1, 2, 2}},
    {"GeojsonTwoPlanes",
     R"({"features": [{"type": "Feature", "geometry": {"type": "Point", "coordinates": [1.5, 2.5]}},
        {"type": "Feature", "geometry": {"type": "MultiPoint", "coordinates": [[1.5, 2.5], [3.5, 4.5]],
         "plane": {"c": -1, "z": 4, "t": 1}}}]})",
     "R 1 2;R 1 2 z5 t2;R 3 4 z5 t2;"},
    {"GeojsonPlaneOfTheFirstZ", R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [0.5, 0.5],
        "plane": {"c": 2, "t": 3}}})",
     "R 0 0 z1 t4;"},
    {"TsvTwoPlanes", "x\ty\tz\tclass\t\n1.5\t1.5\t0\ta\n2.5\t2.5\t3\ta\n", "R 1 1;R 2 2 z4;"},
    {"TsvPlanesOfTime", "x\ty\tc\tz\tt\tclass\t\n1.5\t1.5\t-1\t2\t1\ta\n1.5\t1.5\t-1\t\t\ta\n", "R 1 1 z3 t2;R 1 1;"},
    // axis-0 is a volume's z; of a 4-D layer, axis-0 is t and axis-1 z.
    {"NapariVolume", "index,axis-0,axis-1,axis-2,label\n0,1.0,2,3,a\n1,2.0,2,3,a\n2,0,5,6,a\n",
     "R 3 2 z2;R 3 2 z3;R 6 5;"},
    {"NapariTimeLapse", "index,axis-0,axis-1,axis-2,axis-3,label\n0,1,2,5,6,a\n1,0,0,5,6,a\n", "R 6 5 z3 t2;R 6 5;"},
    // An axis before t, one place along it.
    {"NapariFiveAxes", "index,axis-0,axis-1,axis-2,axis-3,axis-4,label\n0,7,1,2,5,6,a\n", "R 6 5 z3 t2;"},
    {"PointsTableWithZ", "file,index,class,x,y,z\na.txt,1,R,1,1,3\na.txt,2,G,2,2,1\n", "R 1 1 z3;G 2 2;"},
    {"PointsTableWithZAndT", "file,index,class,x,y,z,t\na.txt,1,R,1,1,3,2\n", "R 1 1 z3 t2;"},
    // Tallyra's text: z and t, from 1, after x and y.
    {"TallyraStack", "; stack.tif\r\nR 1 2 3\r\nG 4 5 1\r\n", "R 1 2 z3;G 4 5;"},
    {"TallyraFrames", "; stack.tif\r\nR 1 2 3 2\r\nK -4 5\t1\t7 a note\r\n", "R 1 2 z3 t2;K -4 5 z1 t7;"},
    // What is no whole number from 1 is skipped as the rest of a line was
    // always skipped, and leaves the marker on the first plane.
    {"TallyraNoPlaneAfterY", "; a.bmp\r\nR 1 2 first cell\r\nG 1 2 0\r\nB 1 2 2.5\r\nK 1 2 -3\r\n",
     "R 1 2;G 1 2;B 1 2;K 1 2;"},
    {"TallyraZWithoutT", "; a.bmp\r\nR 1 2 4 frame\r\n", "R 1 2 z4;"},
    // A number runs across line ends; a plane never does.
    {"TallyraPlaneStaysOnItsLine", "; a.bmp\r\nR 1 2\r\n3 4\r\n", "R 1 2;"},
};

INSTANTIATE_TEST_SUITE_P(Files, PlanesRead, ::testing::ValuesIn(kPlaneFiles),
                         [](const auto &info) { return std::string(info.param.name); });

std::string Fixture(const char *file) { return std::string(TALLYRA_TEST_DATA) + "/marker_formats/" + file; }

// A count of ImageJ's Cell Counter on a hyperstack of 2 channels, 3 slices
// and 2 frames (the suite's imagej_hyperstack.tif), markers placed on both
// channels: MarkerZ is the stack index over channels, slices and frames.
TEST(CellCounterOfAHyperstack, TakesMarkerZAsTheStackIndexOfItsShape)
{
    MarkerReading reading;
    reading.stack = HyperstackShape{2, 3, 2};
    EXPECT_EQ(Describe(ReadMarkerFile(Fixture("cellcounter_hyperstack.xml"), reading).markers),
              "R 3 4;R 5 6;R 7 2 z2;R 16 13 z3 t2;G 2 2 z3;G 9 9 z1 t2;G 1 12 z2 t2;");
}

// Without the picture the file cannot tell channels from slices: MarkerZ
// is taken as z, and every marker keeps a plane of its own image.
TEST(CellCounterOfAHyperstack, TakesMarkerZAsZWithoutItsShape)
{
    EXPECT_EQ(Describe(ReadMarkerFile(Fixture("cellcounter_hyperstack.xml"), {}).markers),
              "R 3 4;R 5 6 z2;R 7 2 z3;R 16 13 z12;G 2 2 z6;G 9 9 z7;G 1 12 z10;");
}

TEST(CellCounterOfAHyperstack, RefusesAMarkerPastItsImages)
{
    MarkerReading reading;
    reading.stack = HyperstackShape{2, 3, 1};
    EXPECT_EQ(MessageOf([&] { ReadMarkerFile(Fixture("cellcounter_hyperstack.xml"), reading); }),
              "line 32: <MarkerZ> 12 lies past the 6 images of the picture's stack (2 channels, 3 slices, 1 frame)");
}

// Written back with the shape, a marker goes to channel 1 of its plane,
// and reads back on that plane.
TEST(CellCounterOfAHyperstack, WritesMarkerZOfTheFirstChannelOfThePlane)
{
    const HyperstackShape stack{2, 3, 2};
    const std::vector<MarkerLine> markers{
        {MarkerClass::R, 1, 1, {0, 0}}, {MarkerClass::R, 2, 2, {2, 0}}, {MarkerClass::R, 3, 3, {1, 1}}};
    MarkerWriting writing;
    writing.format = MarkerFormat::CellCounter;
    writing.image = "imagej_hyperstack.tif";
    writing.stack = stack;
    const std::string bytes = MarkerFileBytes(markers, writing);
    for (const char *slice : {"<MarkerZ>1</MarkerZ>", "<MarkerZ>5</MarkerZ>", "<MarkerZ>9</MarkerZ>"})
        EXPECT_NE(bytes.find(slice), std::string::npos) << slice;
    MarkerReading reading;
    reading.stack = stack;
    EXPECT_EQ(Describe(ReadMarkerContent(bytes, reading).markers), Describe(markers));
}

struct WriteRefusalCase {
    const char *name;
    MarkerFormat format;
    std::vector<MarkerLine> markers;
    std::optional<HyperstackShape> stack;
    std::string message;
};

void PrintTo(const WriteRefusalCase &c, std::ostream *out) { *out << c.name; }

class PlanesNotKept : public ::testing::TestWithParam<WriteRefusalCase> {};

TEST_P(PlanesNotKept, AreRefusedRatherThanMoved)
{
    const auto &c = GetParam();
    MarkerWriting writing;
    writing.format = c.format;
    writing.image = "stack.tif";
    writing.stack = c.stack;
    EXPECT_EQ(MessageOf([&] { MarkerFileBytes(c.markers, writing); }), c.message);
}

const WriteRefusalCase kWriteRefusals[] = {
    {"DotDotGooseOfAStack",
     MarkerFormat::DotDotGoose,
     {{MarkerClass::R, 1, 1}, {MarkerClass::G, 2, 2, {3, 0}}, {MarkerClass::G, 2, 2, {0, 1}}},
     {},
     "2 markers lie on planes after the first; a DotDotGoose project counts flat pictures and keeps no plane, so "
     "write a format that does (Tallyra's text, Cell Counter, QuPath, napari or points)"},
    {"CellCounterTimeWithoutTheShape",
     MarkerFormat::CellCounter,
     {{MarkerClass::R, 1, 1, {0, 1}}},
     {},
     "a marker lies on time point 2: Cell Counter's MarkerZ numbers the images of the stack, which only the "
     "picture's channels, slices and frames tell; give the picture"},
    {"CellCounterPastTheShape",
     MarkerFormat::CellCounter,
     {{MarkerClass::R, 1, 1, {3, 0}}},
     HyperstackShape{2, 3, 1},
     "a marker lies on z 4, t 1, past the picture's stack (2 channels, 3 slices, 1 frame)"},
};

INSTANTIATE_TEST_SUITE_P(Counts, PlanesNotKept, ::testing::ValuesIn(kWriteRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

struct PlaneFormatCase {
    MarkerFormat format;
    bool keepsOrder; // one row per marker rather than a list per class and plane
};

const PlaneFormatCase kPlaneFormats[] = {
    {MarkerFormat::Tallyra, true},   {MarkerFormat::CellCounter, false}, {MarkerFormat::QupathGeojson, false},
    {MarkerFormat::QupathTsv, true}, {MarkerFormat::Napari, true},       {MarkerFormat::Points, true},
};

struct PlaneCountCase {
    const char *name;
    std::vector<MarkerLine> markers;
    std::optional<HyperstackShape> stack;
};

const PlaneCountCase kPlaneCounts[] = {
    {"Slices",
     {{MarkerClass::R, 10, 10, {2, 0}},
      {MarkerClass::G, 10, 10, {0, 0}},
      {MarkerClass::R, 10, 10, {1, 0}},
      {MarkerClass::R, 3, 4, {2, 0}}},
     {}},
    {"SlicesOfFrames",
     {{MarkerClass::K, 5, 6, {0, 1}}, {MarkerClass::B, 7, 8, {1, 0}}, {MarkerClass::K, 5, 6, {0, 0}}},
     HyperstackShape{3, 2, 2}},
};

// Where a format keeps a list per class and plane (Cell Counter a list per
// class), the markers come back grouped so, each group in its order.
std::vector<MarkerLine> Grouped(std::vector<MarkerLine> markers, MarkerFormat format)
{
    std::stable_sort(markers.begin(), markers.end(), [format](const MarkerLine &a, const MarkerLine &b) {
        if (a.markerClass != b.markerClass || format == MarkerFormat::CellCounter)
            return ClassIndex(a.markerClass) < ClassIndex(b.markerClass);
        return a.plane < b.plane;
    });
    return markers;
}

class PlaneRoundTrip : public ::testing::TestWithParam<std::tuple<PlaneFormatCase, PlaneCountCase>> {};

TEST_P(PlaneRoundTrip, GivesEveryMarkerBackOnItsPlane)
{
    const auto &[format, count] = GetParam();
    MarkerWriting writing;
    writing.format = format.format;
    writing.image = "stack.tif";
    writing.source = "stack.txt";
    writing.stack = count.stack;
    const std::string bytes = MarkerFileBytes(count.markers, writing);
    EXPECT_EQ(DetectMarkerFormat(bytes), format.format);
    MarkerReading reading;
    reading.stack = count.stack;
    const auto expected = format.keepsOrder ? count.markers : Grouped(count.markers, format.format);
    EXPECT_EQ(Describe(ReadMarkerContent(bytes, reading).markers), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, PlaneRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kPlaneFormats), ::testing::ValuesIn(kPlaneCounts)),
                         [](const auto &info) {
                             std::string format(MarkerFormatName(std::get<0>(info.param).format));
                             format.erase(std::remove(format.begin(), format.end(), '-'), format.end());
                             return format + "_" + std::get<1>(info.param).name;
                         });

} // namespace
