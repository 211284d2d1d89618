// A count written in each format and read back gives every marker back on
// its pixel and in its class; formats that keep a list per class give them
// back grouped by class.
#include "markers/class_names.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/marker_file_reading.h"
#include "marker_formats/marker_file_writing.h"
#include "marker_formats/marker_format_detection.h"
#include "marker_format_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct FormatCase {
    MarkerFormat format;
    bool keepsOrder;         // one row per marker rather than a list per class
    const char *pictureKept; // the picture as read back from "/data/slide 1.bmp"
};

const FormatCase kFormats[] = {
    {MarkerFormat::Tallyra, true, "/data/slide 1.bmp"},
    {MarkerFormat::CellCounter, false, "slide 1.bmp"},
    {MarkerFormat::QupathGeojson, false, ""},
    {MarkerFormat::QupathTsv, true, ""},
    {MarkerFormat::Napari, true, ""},
    {MarkerFormat::DotDotGoose, false, "slide 1.bmp"},
    {MarkerFormat::Points, true, ""},
};

struct CountCase {
    const char *name;
    std::vector<MarkerLine> markers;
};

const CountCase kCounts[] = {
    {"EveryClassOutOfOrder",
     {{MarkerClass::K, 40, 30},
      {MarkerClass::R, 10, 10},
      {MarkerClass::G, 34, 12},
      {MarkerClass::B, 20, 26},
      {MarkerClass::R, 47, 35},
      {MarkerClass::G, 100, -5}}},
    {"FarthestCentres",
     {{MarkerClass::R, INT32_MIN, INT32_MAX},
      {MarkerClass::B, INT32_MAX, INT32_MIN},
      {MarkerClass::G, 0, 0},
      {MarkerClass::K, -1, -1}}},
    {"OneClassTwiceOnOnePixel", {{MarkerClass::B, 7, 7}, {MarkerClass::B, 7, 7}}},
    {"Empty", {}},
};

std::vector<MarkerLine> GroupedByClass(std::vector<MarkerLine> markers)
{
    std::stable_sort(markers.begin(), markers.end(), [](const MarkerLine &a, const MarkerLine &b) {
        return ClassIndex(a.markerClass) < ClassIndex(b.markerClass);
    });
    return markers;
}

using RoundTrip = std::tuple<FormatCase, CountCase>;

class MarkerFormatRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(MarkerFormatRoundTrip, GivesEveryMarkerBack)
{
    const auto &[format, count] = GetParam();
    MarkerWriting writing;
    writing.format = format.format;
    writing.image = "/data/slide 1.bmp";
    writing.source = "slide 1.txt";
    const std::string bytes = MarkerFileBytes(count.markers, writing);
    EXPECT_EQ(DetectMarkerFormat(bytes), format.format);
    const MarkerFileContent content = ReadMarkerContent(bytes, {});
    const auto expected = format.keepsOrder ? count.markers : GroupedByClass(count.markers);
    EXPECT_EQ(Describe(content.markers), Describe(expected));
    EXPECT_EQ(content.image, format.pictureKept);
}

// Classes named by a map come back through the same map, in whichever
// order the names first occur.
TEST_P(MarkerFormatRoundTrip, KeepsTheClassesAMapNames)
{
    const auto &[format, count] = GetParam();
    const ClassMap map = ClassMap::Parse("R=Ki67+,G=Ki67-,B=Mitosis,K=Debris");
    MarkerWriting writing;
    writing.format = format.format;
    writing.image = "slide.bmp";
    writing.labels = map.Labels();
    MarkerReading reading;
    reading.classes = map;
    const MarkerFileContent content = ReadMarkerContent(MarkerFileBytes(count.markers, writing), reading);
    const auto expected = format.keepsOrder ? count.markers : GroupedByClass(count.markers);
    EXPECT_EQ(Describe(content.markers), Describe(expected));
}

// The lab's names go into the file and come back to their letters, even
// where the file keeps only the classes with markers, in their order.
TEST_P(MarkerFormatRoundTrip, TakesTheLabsNamesThereAndBack)
{
    const auto &[format, count] = GetParam();
    const ClassNames names = ClassNames::Parse("R=NeuN+,G=GFP+,B=double");
    MarkerWriting writing;
    writing.format = format.format;
    writing.image = "slide.bmp";
    writing.labels = WithClassNames(LetterLabels(), names);
    MarkerReading reading;
    reading.names = names;
    const MarkerFileContent content = ReadMarkerContent(MarkerFileBytes(count.markers, writing), reading);
    const auto expected = format.keepsOrder ? count.markers : GroupedByClass(count.markers);
    EXPECT_EQ(Describe(content.markers), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, MarkerFormatRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kCounts)),
                         [](const auto &info) {
                             std::string format(MarkerFormatName(std::get<0>(info.param).format));
                             format.erase(std::remove(format.begin(), format.end(), '-'), format.end());
                             return format + "_" + std::get<1>(info.param).name;
                         });

// A picture and a class named in another encoding than UTF-8, as a Latin-1
// folder names them, still give a file that every reader takes.
class NamesInAnotherEncoding : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NamesInAnotherEncoding, GiveAFileThatReadsBack)
{
    MarkerWriting writing;
    writing.format = GetParam().format;
    writing.image = "/data/caf\xE9.bmp";
    writing.labels = ClassMap::Parse("R=Ki67\xB1").Labels();
    const std::vector<MarkerLine> markers{{MarkerClass::R, 1, 2}};
    const std::string bytes = MarkerFileBytes(markers, writing);
    EXPECT_EQ(MessageOf([&] { EXPECT_EQ(Describe(ReadMarkerContent(bytes, {}).markers), "R 1 2;"); }), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, NamesInAnotherEncoding, ::testing::ValuesIn(kFormats), [](const auto &info) {
    std::string format(MarkerFormatName(info.param.format));
    format.erase(std::remove(format.begin(), format.end(), '-'), format.end());
    return format;
});

struct NamedFileCase {
    MarkerFormat format;
    std::string written; // the file of one R and one B marker, named NeuN+ and double
};

class NamedClassesFile : public ::testing::TestWithParam<NamedFileCase> {};

// Where each program keeps its classes' names: Cell Counter's Name,
// QuPath's classification, napari's label, DotDotGoose's class list.
TEST_P(NamedClassesFile, CarriesTheNamesWhereTheProgramKeepsThem)
{
    MarkerWriting writing;
    writing.format = GetParam().format;
    writing.image = "/data/slide.bmp";
    writing.source = "slide.txt";
    writing.labels = WithClassNames(LetterLabels(), ClassNames::Parse("R=NeuN+,B=double,K=dead"));
    const std::vector<MarkerLine> markers{{MarkerClass::R, 10, 20}, {MarkerClass::B, 3, 4}};
    EXPECT_EQ(MarkerFileBytes(markers, writing), GetParam().written);
}

const NamedFileCase kNamedFiles[] = {
    {MarkerFormat::Tallyra, "; /data/slide.bmp\r\n; Total markers: 2\r\n; R markers: 1\r\n; G markers: 0\r\n"
                            "; B markers: 1\r\n; K markers: 0\r\n; Color   X   Y\r\nR 10 20\r\nB 3 4\r\n"},
    {MarkerFormat::CellCounter,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CellCounter_Marker_File>\r\n <Image_Properties>\r\n"
     "     <Image_Filename>slide.bmp</Image_Filename>\r\n </Image_Properties>\r\n <Marker_Data>\r\n"
     "     <Current_Type>0</Current_Type>\r\n"
     "     <Marker_Type>\r\n         <Type>1</Type>\r\n         <Name>NeuN+</Name>\r\n"
     "         <Marker>\r\n             <MarkerX>10</MarkerX>\r\n             <MarkerY>20</MarkerY>\r\n"
     "             <MarkerZ>1</MarkerZ>\r\n         </Marker>\r\n     </Marker_Type>\r\n"
     "     <Marker_Type>\r\n         <Type>2</Type>\r\n         <Name>G</Name>\r\n     </Marker_Type>\r\n"
     "     <Marker_Type>\r\n         <Type>3</Type>\r\n         <Name>double</Name>\r\n"
     "         <Marker>\r\n             <MarkerX>3</MarkerX>\r\n             <MarkerY>4</MarkerY>\r\n"
     "             <MarkerZ>1</MarkerZ>\r\n         </Marker>\r\n     </Marker_Type>\r\n"
     "     <Marker_Type>\r\n         <Type>4</Type>\r\n         <Name>dead</Name>\r\n     </Marker_Type>\r\n"
     " </Marker_Data>\r\n</CellCounter_Marker_File>\r\n"},
    {MarkerFormat::QupathGeojson,
     "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"geometry\":{\"type\":\"MultiPoint\","
     "\"coordinates\":[[10.5,20.5]]},\"properties\":{\"objectType\":\"annotation\",\"classification\":{\"name\":"
     "\"NeuN+\",\"color\":[255,0,0]}}},{\"type\":\"Feature\",\"geometry\":{\"type\":\"MultiPoint\",\"coordinates\":"
     "[[3.5,4.5]]},\"properties\":{\"objectType\":\"annotation\",\"classification\":{\"name\":\"double\",\"color\":"
     "[0,0,255]}}}]}\n"},
    {MarkerFormat::QupathTsv, "x\ty\tclass\t\n10.5\t20.5\tNeuN+\n3.5\t4.5\tdouble\n"},
    {MarkerFormat::Napari, "index,axis-0,axis-1,label\n0,20,10,NeuN+\n1,4,3,double\n"},
    {MarkerFormat::DotDotGoose,
     "{\"classes\":[\"NeuN+\",\"G\",\"double\",\"dead\"],\"points\":{\"slide.bmp\":{\"NeuN+\":[{\"x\":10.5,\"y\":20.5}]"
     ","
     "\"double\":[{\"x\":3.5,\"y\":4.5}]}},\"colors\":{\"NeuN+\":[255,0,0],\"G\":[0,128,0],\"double\":[0,0,255],"
     "\"dead\":[0,0,0]},\"metadata\":{\"survey_id\":\"\",\"coordinates\":{}},\"custom_fields\":{\"fields\":[],"
     "\"data\":{}}}\n"},
    {MarkerFormat::Points, "file,index,class,x,y\nslide.txt,1,NeuN+,10,20\nslide.txt,2,double,3,4\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, NamedClassesFile, ::testing::ValuesIn(kNamedFiles), [](const auto &info) {
    std::string format(MarkerFormatName(info.param.format));
    format.erase(std::remove(format.begin(), format.end(), '-'), format.end());
    return format;
});

// A count read from one program and written for another keeps the names
// its classes had, whatever their order in the file.
TEST(MarkerFormatConversion, KeepsTheClassNamesOfTheFileReadFrom)
{
    const std::string napari = "index,axis-0,axis-1,label\n0,5,6,Ki67-\n1,7,8,Ki67+\n";
    const MarkerFileContent fromNapari = ReadMarkerContent(napari, {});
    MarkerWriting writing;
    writing.format = MarkerFormat::QupathTsv;
    writing.labels = fromNapari.labels;
    const std::string tsv = MarkerFileBytes(fromNapari.markers, writing);
    EXPECT_EQ(tsv, "x\ty\tclass\t\n6.5\t5.5\tKi67-\n8.5\t7.5\tKi67+\n");
}

} // namespace

namespace {

// The plug-in reads the types as listed: a type far past 4 needs no empty
// types before it, however far.
TEST(CellCounterFile, ListsTypesOneToFourAndThoseInUse)
{
    MarkerWriting writing;
    writing.format = MarkerFormat::CellCounter;
    writing.image = "a.tif";
    writing.labels = ClassMap::Parse("R=2000000000,G=Ki67-").Labels();
    const std::vector<MarkerLine> markers{{MarkerClass::R, 1, 2}, {MarkerClass::G, 3, 4}};
    const std::string xml = MarkerFileBytes(markers, writing);
    std::string types;
    for (std::size_t at = xml.find("<Type>"); at != std::string::npos; at = xml.find("<Type>", at + 1))
        types += xml.substr(at + 6, xml.find('<', at + 6) - at - 6) + ";";
    EXPECT_EQ(types, "1;2;3;4;2000000000;");
    MarkerReading reading;
    reading.classes = ClassMap::Parse("R=2000000000,G=Ki67-");
    EXPECT_EQ(Describe(ReadMarkerContent(xml, reading).markers), "G 3 4;R 1 2;");
}

// The plug-in writes the picture's title and the types' names unescaped:
// a "&" in them is read as itself, beside references that stand for one.
TEST(CellCounterFile, ReadsAnAmpersandThePluginLeftBare)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CellCounter_Marker_File>\r\n"
                            "<Image_Properties><Image_Filename>WT&KO #2.tif</Image_Filename></Image_Properties>\r\n"
                            "<Marker_Data><Marker_Type><Type>1</Type><Name>CD3&CD8 &amp; &#38;&#x26;&</Name>"
                            "<Marker><MarkerX>3</MarkerX><MarkerY>4</MarkerY></Marker></Marker_Type></Marker_Data>\r\n"
                            "</CellCounter_Marker_File>\r\n";
    const MarkerFileContent content = ReadMarkerContent(xml, {});
    EXPECT_EQ(content.image, "WT&KO #2.tif");
    EXPECT_EQ(Describe(content.markers), "R 3 4;");
    EXPECT_EQ(Describe(content.labels), "CD3&CD8 & &&&|G|B|K");
}

} // namespace
