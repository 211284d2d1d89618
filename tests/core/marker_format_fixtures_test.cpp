// Files written by hand after each program's documented structure and
// source (cited in the headers of src/marker_formats), read as Tallyra
// reads them: the markers in Tallyra's classes and pixels, the picture and
// the names the classes had.
#include "base/file_bytes.h"
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_format_detection.h"
#include "marker_format_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct FixtureCase {
    const char *name;
    const char *file;
    MarkerFormat format;
    std::optional<std::string> picture;
    std::optional<std::string> classColumn;
    std::string image;
    std::string markers;
    std::string labels;
};

void PrintTo(const FixtureCase &c, std::ostream *out) { *out << c.name; }

std::string Fixture(const char *file) { return std::string(TALLYRA_TEST_DATA) + "/marker_formats/" + file; }

class MarkerFormatFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(MarkerFormatFixtures, ReadEveryMarkerOnItsPixel)
{
    const auto &c = GetParam();
    const std::string path = Fixture(c.file);
    EXPECT_EQ(DetectMarkerFormat(FileBytes(path)), c.format);
    MarkerReading reading;
    reading.picture = c.picture;
    reading.classColumn = c.classColumn;
    const MarkerFileContent content = ReadMarkerFile(path, reading);
    EXPECT_EQ(content.format, c.format);
    EXPECT_EQ(content.image, c.image);
    EXPECT_EQ(Describe(content.markers), c.markers);
    EXPECT_EQ(Describe(content.labels), c.labels);
}

const FixtureCase kFixtures[] = {
    // Eight types, as the plug-in starts with, two of them empty before
    // the last in use; calibration among the image properties.
    {"CellCounterNamedTypes",
     "cellcounter_named.xml",
     MarkerFormat::CellCounter,
     {},
     {},
     "slide1.tif",
     "R 120 45;R 64 7;G 300 210;K 0 384;",
     "Ki67+|Ki67-|Type 3|Mitosis"},
    // Older plug-ins write no Name; they call a type "Type N".
    {"CellCounterWithoutNames",
     "cellcounter_unnamed.xml",
     MarkerFormat::CellCounter,
     {},
     {},
     "old plugin.jpg",
     "R 10 10;G 20 20;G 21 22;K 5 6;",
     "Type 1|Type 2|Type 3|Type 4"},
    // A stack's markers, all on slice 3: without the picture, MarkerZ is z.
    {"CellCounterOneSliceOfAStack",
     "cellcounter_slice3.xml",
     MarkerFormat::CellCounter,
     {},
     {},
     "stack.tif",
     "R 7 8 z3;G 9 10 z3;",
     "Neuron|Glia|B|K"},
    // QuPath's pixel x covers x to x + 1: 99.99 lies on pixel 99. The
    // polygon holds no marker; the unclassified points take the third place.
    {"QupathFeatureCollection",
     "qupath_points.geojson",
     MarkerFormat::QupathGeojson,
     {},
     {},
     "",
     "R 10 20;R 99 0;G 3 4;B 0 0;",
     "Tumor|Stroma||K"},
    // QuPath 0.2 wrote a bare array, "object_type" and "colorRGB"; derived
    // classes come as one name or as their names.
    {"QupathOlderArray",
     "qupath_v02_array.geojson",
     MarkerFormat::QupathGeojson,
     {},
     {},
     "",
     "R 1 2;R 3 4;G 11 12;",
     "Tumor: Positive|Tumor: Negative|B|K"},
    {"QupathTsv", "qupath_points.tsv", MarkerFormat::QupathTsv, {}, {}, "", "R 10 20;G 5 5;B 7 8;", "Tumor|Stroma||K"},
    // axis-0 is the row: 40.5 lies half-way and goes down to row 41.
    {"NapariLabels",
     "napari_points.csv",
     MarkerFormat::Napari,
     {},
     {},
     "",
     "R 30 12;G 7 41;B 0 0;",
     "Ki67+|Ki67-|a, \"b\"|K"},
    {"NapariAnotherClassColumn",
     "napari_points.csv",
     MarkerFormat::Napari,
     {},
     "confidence",
     "",
     "R 30 12;G 7 41;B 0 0;",
     "0.9|1.0|0.5|K"},
    // A volume's points, all on plane 5 of axis-0, its z from 0.
    {"NapariVolume", "napari_volume.csv", MarkerFormat::Napari, {}, {}, "", "R 30 12 z6;G 2 1 z6;", "neuron|glia|B|K"},
    // The class list fixes the places, on every picture of the project.
    {"DotDotGooseFirstPicture",
     "dotdotgoose.pnt",
     MarkerFormat::DotDotGoose,
     "IMG_0001.JPG",
     {},
     "IMG_0001.JPG",
     "R 12 40;G 0 99;G 7 8;",
     "Adult|Chick|B|K"},
    {"DotDotGooseByPicturePath",
     "dotdotgoose.pnt",
     MarkerFormat::DotDotGoose,
     "/photos/IMG_0002.JPG",
     {},
     "IMG_0002.JPG",
     "G 5 5;",
     "Adult|Chick|B|K"},
    // No "classes" list: the colours' keys stand for it.
    {"DotDotGooseClassesFromColours",
     "dotdotgoose_colors_only.pnt",
     MarkerFormat::DotDotGoose,
     {},
     {},
     "beach.png",
     "G 1 2;R 3 4;",
     "Gull|Tern|B|K"},
    {"PointsTable", "points.csv", MarkerFormat::Points, {}, {}, "", "R 10 10;K -3 70000;G 0 0;", "R|G|B|K"},
    {"PointsTableTabSeparated", "points.tsv", MarkerFormat::Points, {}, {}, "", "B 4 5;R 6 7;", "R|G|B|K"},
};

INSTANTIATE_TEST_SUITE_P(Files, MarkerFormatFixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto &info) { return std::string(info.param.name); });

// Windows tools save "Unicode" text as UTF-16: the same files so saved read
// as their text, an XML declaration that still says UTF-8 included.
class MarkerFormatFixturesInUtf16 : public ::testing::TestWithParam<std::tuple<FixtureCase, Utf16>> {};

TEST_P(MarkerFormatFixturesInUtf16, ReadAsTheirText)
{
    const auto &[c, order] = GetParam();
    const std::string bytes = InUtf16(FileBytes(Fixture(c.file)), order);
    EXPECT_EQ(DetectMarkerFormat(bytes), c.format);
    MarkerReading reading;
    reading.picture = c.picture;
    reading.classColumn = c.classColumn;
    const MarkerFileContent content = ReadMarkerContent(bytes, reading);
    EXPECT_EQ(content.format, c.format);
    EXPECT_EQ(content.image, c.image);
    EXPECT_EQ(Describe(content.markers), c.markers);
    EXPECT_EQ(Describe(content.labels), c.labels);
}

INSTANTIATE_TEST_SUITE_P(Files, MarkerFormatFixturesInUtf16,
                         ::testing::Combine(::testing::ValuesIn(kFixtures),
                                            ::testing::Values(Utf16::LittleEndian, Utf16::BigEndian)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + Utf16Name(std::get<1>(info.param));
                         });

} // namespace
