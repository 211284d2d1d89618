#include "marker_formats/marker_format_detection.h"

#include <gtest/gtest.h>

using namespace tallyra;

namespace {

struct DetectionCase {
    const char *name;
    std::string content;
    std::optional<MarkerFormat> format;
};

void PrintTo(const DetectionCase &c, std::ostream *out) { *out << c.name; }

class MarkerFormatOfContent : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(MarkerFormatOfContent, IsToldFromTheContent)
{
    EXPECT_EQ(DetectMarkerFormat(GetParam().content), GetParam().format);
}

const DetectionCase kDetections[] = {
    {"TallyraHeader", "; C:\\a.bmp\r\n; Total markers: 0\r\n", MarkerFormat::Tallyra},
    {"TallyraWithoutHeader", "R 1 2\n", MarkerFormat::Tallyra},
    {"EmptyIsTallyra", "", MarkerFormat::Tallyra},
    {"AnyOtherTextIsTallyra", "hello\nR 1 1\n", MarkerFormat::Tallyra},
    {"CellCounter", "<?xml version=\"1.0\"?>\r\n<CellCounter_Marker_File>", MarkerFormat::CellCounter},
    {"XmlAfterByteOrderMarkAndBlanks", "\xEF\xBB\xBF\r\n  <CellCounter_Marker_File/>", MarkerFormat::CellCounter},
    {"FeatureCollection", R"({"type": "FeatureCollection", "features": []})", MarkerFormat::QupathGeojson},
    {"FeaturesBeforeType", R"({"features": [], "type": "FeatureCollection"})", MarkerFormat::QupathGeojson},
    {"OneFeature", R"({"type": "Feature", "geometry": null})", MarkerFormat::QupathGeojson},
    {"ArrayOfFeatures", "[\n{\"type\": \"Feature\"}]", MarkerFormat::QupathGeojson},
    {"DotDotGoose", R"({"classes": ["a"], "points": {}, "colors": {}})", MarkerFormat::DotDotGoose},
    // A nested "points" or "type" tells nothing.
    {"JsonOfNoKind", R"({"type": {"points": 1}, "cells": {"features": []}})", std::nullopt},
    {"QupathTsv", "x\ty\tclass\tname\t\r\n1\t2\ta\t\n", MarkerFormat::QupathTsv},
    {"QupathTsvOfCoordinatesOnly", "x\ty\t\n", MarkerFormat::QupathTsv},
    {"Napari", "index,axis-0,axis-1,label\n", MarkerFormat::Napari},
    {"NapariVolume", "index,axis-0,axis-1,axis-2\n", MarkerFormat::Napari},
    {"PointsCsv", "file,index,class,x,y\r\n", MarkerFormat::Points},
    {"PointsTsv", "file\tindex\tclass\tx\ty\n", MarkerFormat::Points},
    {"CsvOfOtherColumns", "x,y,class\n1,2,a\n", MarkerFormat::Tallyra},
};

INSTANTIATE_TEST_SUITE_P(Contents, MarkerFormatOfContent, ::testing::ValuesIn(kDetections),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
