// Files that cannot be read without losing or moving a marker are refused
// with the line or element at fault and what is wrong there.
#include "marker_formats/marker_file_reading.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct RefusalCase {
    const char *name;
    std::string content;
    std::string message;
    std::optional<MarkerFormat> format = {};
    std::optional<std::string> picture = {};
    std::optional<std::string> classColumn = {};
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class MarkerFileRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MarkerFileRefusals, NameWhereAndWhat)
{
    const auto &c = GetParam();
    MarkerReading reading;
    reading.format = c.format;
    reading.picture = c.picture;
    reading.classColumn = c.classColumn;
    EXPECT_EQ(MessageOf([&] { ReadMarkerContent(c.content, reading); }), c.message);
}

std::string CellCounter(const std::string &markerTypes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CellCounter_Marker_File>\n<Image_Properties>\n"
           "<Image_Filename>a.tif</Image_Filename>\n</Image_Properties>\n<Marker_Data>\n<Current_Type>0</"
           "Current_Type>\n"
           + markerTypes + "</Marker_Data>\n</CellCounter_Marker_File>\n";
}

std::string Marker(const std::string &x, const std::string &y, const std::string &z)
{
    return "<Marker><MarkerX>" + x + "</MarkerX><MarkerY>" + y + "</MarkerY><MarkerZ>" + z + "</MarkerZ></Marker>\n";
}

// A QuPath TSV whose row after `rows` good ones is `last`, so that a NUL in
// it lies past the start that tells binary files.
std::string TsvEndingIn(const std::string &last, std::size_t rows)
{
    std::string text = "x\ty\tclass\t\n";
    for (std::size_t i = 0; i < rows; ++i)
        text += "1.5\t2.5\ta\n";
    return text + last;
}

const RefusalCase kRefusals[] = {
    // Cell Counter
    {"CellCounterNotWellFormed", "<CellCounter_Marker_File>\n<Marker_Data>\n</CellCounter_Marker_File>\n",
     "line 3, column 3: not well-formed XML (mismatched tag; <Marker_Data> of line 2 is still open)"},
    {"CellCounterOtherRoot", "<?xml version=\"1.0\"?>\n<svg></svg>\n",
     "line 2: <svg> is not <CellCounter_Marker_File>: not a Cell Counter marker file"},
    {"CellCounterWithoutMarkerData", "<CellCounter_Marker_File>\n</CellCounter_Marker_File>\n",
     "line 1: <CellCounter_Marker_File> has no <Marker_Data>"},
    {"CellCounterTypeMissing", CellCounter("<Marker_Type>\n<Name>a</Name>\n</Marker_Type>\n"),
     "line 8: <Marker_Type> has no <Type>"},
    {"CellCounterTypeNotANumber", CellCounter("<Marker_Type>\n<Type>one</Type>\n</Marker_Type>\n"),
     "line 9: <Type> 'one' is not a whole number"},
    {"CellCounterTypeZero", CellCounter("<Marker_Type>\n<Type>0</Type>\n</Marker_Type>\n"),
     "line 9: <Type> 0 is not a type number of 1 or more"},
    {"CellCounterCoordinateNotANumber",
     CellCounter("<Marker_Type><Type>1</Type>\n" + Marker("1,5", "2", "1") + "</Marker_Type>\n"),
     "line 9: <MarkerX> '1,5' is not a number"},
    {"CellCounterCoordinateMissing",
     CellCounter("<Marker_Type><Type>1</Type>\n<Marker><MarkerY>2</MarkerY></Marker>\n</Marker_Type>\n"),
     "line 9: <Marker> has no <MarkerX>"},
    {"CellCounterCoordinateBeyondRange",
     CellCounter("<Marker_Type><Type>1</Type>\n" + Marker("1", "9999999999", "1") + "</Marker_Type>\n"),
     "line 9: <MarkerY> 9999999999 lies beyond the coordinates Tallyra keeps"},
    {"CellCounterSliceZero",
     CellCounter("<Marker_Type><Type>1</Type>\n" + Marker("1", "2", "1") + Marker("3", "4", "0") + "</Marker_Type>\n"),
     "line 10: <MarkerZ> 0 is not an image of the stack: ImageJ counts them from 1"},
    {"CellCounterFifthTypeUsed",
     CellCounter("<Marker_Type><Type>5</Type>\n" + Marker("1", "2", "1") + "</Marker_Type>\n"),
     "type 5 ('Type 5') has no place among Tallyra's four classes: Cell Counter's types 1 to 4 become R, G, B and K; "
     "give --classes to say where it goes"},
    {"CellCounterEmpty", "", "the file is empty, not a marker file", MarkerFormat::CellCounter},
    {"CellCounterOnlyBlanks", " \r\n", "no element: not a Cell Counter marker file", MarkerFormat::CellCounter},
    {"CellCounterTwoRoots", "<CellCounter_Marker_File/>\n<CellCounter_Marker_File/>\n",
     "line 2, column 1: not well-formed XML (junk after document element)"},
    {"CellCounterUndefinedEntity", CellCounter("<Marker_Type><Type>1</Type><Name>&ki67;</Name></Marker_Type>\n"),
     "line 8, column 34: not well-formed XML (undefined entity)"},
    // An entity would let a small file stand for text of any size.
    {"CellCounterDeclaringAnEntity",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE CellCounter_Marker_File [\n<!ENTITY a \"aaaaaaaaaa\">\n]>\n"
     "<CellCounter_Marker_File/>\n",
     "line 3: the entity 'a' is declared; Cell Counter marker files declare none"},
    {"CellCounterNotInItsDeclaredEncoding",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CellCounter_Marker_File>"
     "<Image_Filename>caf\xE9.tif</Image_Filename></CellCounter_Marker_File>",
     "line 2, column 45: not well-formed XML (invalid token)"},

    // A file's control bytes are shown, a NUL as \0, not cut off nor sent
    // to the terminal.
    {"ControlBytesOfTsvNumber", TsvEndingIn(std::string("1\0a\t2\tb\n", 9), 1000),
     "line 1002: x '1\\0a' is not a number"},
    {"ControlBytesOfCellCounterType", CellCounter("<Marker_Type>\n<Type>1&#9;2</Type>\n</Marker_Type>\n"),
     "line 9: <Type> '1\\x092' is not a whole number"},
    {"ControlBytesOfNapariPlane", "index,axis-0,axis-1,axis-2,label\n0,\x1B[2J,2,3,a\n",
     "line 2: axis-0 '\\x1B[2J' is not a number"},
    {"ControlBytesOfPointsFile", "file,index,class,x,y\na\x7F.txt,1,R,1,1\nb.txt,1,R,2,2\n",
     "line 3: a row of b.txt after rows of a\\x7F.txt; the rows of one marker file make a count, so keep those "
     "of one file"},
    {"ControlBytesOfTsvClass",
     "x\ty\tclass\t\n1\t1\ta\n1\t1\tb\n1\t1\tc\n1\t1\td\n1\t1\te\x01"
     "f\n",
     "'e\\x01f' has no place among Tallyra's four classes: the first four classes of the file become R, G, B and K, "
     "a class named R, G, B or K keeping its letter; give --classes to say where it goes"},
    {"NulOfDotDotGoosePictures",
     R"({"points": {"a\u0000.jpg": {"x": [{"x": 1, "y": 1}]}, "b.jpg": {"x": [{"x": 2, "y": 2}]}}})",
     "the file holds the markers of several pictures (a\\0.jpg, b.jpg); choose one with --image"},
    {"ControlBytesOfDotDotGoosePath", R"({"points": {"p\u0007.jpg": {"a": [{"x": 1}]}}})",
     "points.p\\x07.jpg.a[0] has no y"},

    // QuPath GeoJSON
    {"GeojsonNotValid", "{\"type\": \"FeatureCollection\",\n \"features\": [}\n",
     "line 2, column 15: not valid JSON (syntax error while parsing value - unexpected '}'; expected '[', '{', or "
     "a literal)"},
    {"GeojsonCoordinateOutOfRange",
     "{\"type\": \"Feature\",\n \"geometry\": {\"type\": \"Point\", \"coordinates\": [1e999, 2]}}",
     "line 2, column 48: not valid JSON (the number 1e999 is out of range)"},
    {"GeojsonCoordinateNotANumber",
     R"({"type": "FeatureCollection", "features": [{"type": "Feature", "geometry": {"type": "MultiPoint",
        "coordinates": [[1, 2], [3, "4"]]}}]})",
     "features[0].geometry.coordinates[1][1] is not a number"},
    {"GeojsonPointNotAPair", R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [1]}})",
     "the feature.geometry.coordinates is not an [x, y] pair"},
    // The first member that tells a kind decides it, though a later one of
    // the same name stands in the document.
    {"GeojsonTypeGivenTwice", R"({"type": "Feature", "type": "Polygon", "points": {}})",
     "the file is neither a GeoJSON FeatureCollection nor a Feature"},
    {"GeojsonOnlyRegions",
     R"([{"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [0, 1], [0, 0]]]}}])",
     "the file holds no points, only features of other shapes (1); Tallyra reads QuPath's point annotations"},
    {"GeojsonPlaneBeforeTheFirst",
     R"({"features": [{"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2], "plane": {"c": -1, "z": -1, "t": 0}}}]})",
     "features[1].geometry.plane.z -1 is not a plane: a whole number from 0"},
    {"GeojsonPlaneNotWhole",
     R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2], "plane": {"z": 0, "t": 1.5}}})",
     "the feature.geometry.plane.t is not a whole number"},
    {"GeojsonClassNotAString",
     R"({"features": [{"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2]},
        "properties": {"classification": {"name": 7}}}]})",
     "features[0].properties.classification.name is not a string"},

    // QuPath TSV
    {"TsvNumberWithComma", "x\ty\tclass\t\n1.5\t2,5\tTumor\n", "line 2: y '2,5' is not a number"},
    {"TsvRowWithoutY", "x\ty\tclass\t\n1.5\t2.5\tTumor\n3.5\n", "line 3: the row has no x and y"},
    {"TsvNoXColumn", "y\tclass\n", "line 1: the header names no x and y columns", MarkerFormat::QupathTsv},
    {"TsvPlaneNotWhole", "x\ty\tz\tclass\t\n1\t1\t0\ta\n2\t2\t1.5\ta\n",
     "line 3: z '1.5' is not a plane: a whole number from 0"},
    {"TsvPlaneBeforeTheFirst", "x\ty\tz\tt\tclass\t\n1\t1\t0\t-2\ta\n",
     "line 2: t '-2' is not a plane: a whole number from 0"},

    // napari
    {"NapariWithoutSecondAxis", "index,axis-0,label\n0,1,a\n", "line 1: the header names no columns axis-0 and axis-1",
     MarkerFormat::Napari},
    {"NapariClassColumnMissing",
     "index,axis-0,axis-1,label\n0,1,2,a\n",
     "line 1: the header has no column 'cell_type' for the classes",
     {},
     {},
     "cell_type"},
    {"NapariShortRow", "index,axis-0,axis-1,label\n0,1,2,a\n1,3\n",
     "line 3: the row has 2 fields, too few for its columns"},
    {"NapariQuoteNotClosed", "index,axis-0,axis-1,label\n0,1,2,\"a\n1,3,4,b\n",
     "line 2: a quoted field has no closing quote"},
    {"NapariPlaneBeforeTheFirst", "index,axis-0,axis-1,axis-2,label\n0,1.0,2,3,a\n1,-1,2,3,a\n",
     "line 3: axis-0 '-1' lies before the first plane"},
    // Five axes: t, z, y and x, and one before them that names no plane.
    {"NapariTwoPlacesAlongAnAxisBeforeT",
     "index,axis-0,axis-1,axis-2,axis-3,axis-4,label\n0,1,0,0,2,3,a\n1,2,0,0,2,3,a\n",
     "line 3: a marker on plane axis-0 2 after markers on plane axis-0 1; Tallyra keeps a marker's z and t, so a "
     "file may hold the markers of one place along its other axes only"},

    // DotDotGoose
    {"DotDotGooseSeveralPictures", R"({"classes": ["a"], "points": {"1.jpg": {"a": [{"x": 1, "y": 1}]},
        "2.jpg": {"a": [{"x": 2, "y": 2}]}, "3.jpg": {}}})",
     "the file holds the markers of several pictures (1.jpg, 2.jpg); choose one with --image"},
    {"DotDotGoosePictureMissing",
     R"({"classes": ["a"], "points": {"1.jpg": {"a": [{"x": 1, "y": 1}]}}})",
     "the file holds no picture named '/pictures/slide.jpg' (it holds 1.jpg)",
     {},
     "/pictures/slide.jpg"},
    {"DotDotGoosePointWithoutY", R"({"classes": ["a"], "points": {"1.jpg": {"a": [{"x": 1}]}}})",
     "points.1.jpg.a[0] has no y"},
    {"DotDotGooseClassesNotAList", R"({"classes": "a", "points": {}})", "classes is not an array"},

    // The points table
    {"PointsOfTwoFiles", "file,index,class,x,y\na.txt,1,R,1,1\nb.txt,1,R,2,2\n",
     "line 3: a row of b.txt after rows of a.txt; the rows of one marker file make a count, so keep those of one "
     "file"},
    {"PointsShortRow", "file,index,class,x,y\na.txt,1,R,1\n",
     "line 2: the row has 4 fields, not file, index, class, x and y"},
    {"PointsOtherHeader", "file,class,x,y\n", "line 1: the header is not file, index, class, x, y",
     MarkerFormat::Points},
    {"PointsPlaneZero", "file,index,class,x,y,z\na.txt,1,R,1,1,0\n",
     "line 2: z '0' is not a plane: a whole number from 1"},
    {"PointsRowWithoutT", "file,index,class,x,y,z,t\na.txt,1,R,1,1,2\n",
     "line 2: the row has 6 fields, not file, index, class, x, y, z and t"},

    // No kind of JSON read
    {"JsonOfNoKind", "{\"cells\": []}", "the file is JSON, but neither QuPath's GeoJSON nor a DotDotGoose project"},
    {"JsonBroken", "{\"cells\": [}",
     "line 1, column 12: not valid JSON (syntax error while parsing value - unexpected '}'; expected '[', '{', or a "
     "literal)"},
    // Tallyra's own text keeps its strict numbers.
    {"TallyraFraction", "; a.bmp\r\nR 10.5 10\r\n", "Invalid numeric input"},
};

INSTANTIATE_TEST_SUITE_P(Files, MarkerFileRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
