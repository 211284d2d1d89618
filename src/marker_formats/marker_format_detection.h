#pragma once

#include "marker_formats/marker_format.h"

#include <optional>
#include <string_view>

namespace tallyra {

// The format of a marker file, told from its text (UTF-16 with a
// byte-order mark as its characters):
// - an XML element first: Cell Counter;
// - JSON: QuPath's GeoJSON when it is an array, or an object with a
//   "type" of FeatureCollection or Feature, or "features" or "geometry";
//   a DotDotGoose project when it is an object with "points";
// - a first line of tab-separated names beginning "x", "y": QuPath's TSV;
// - a first line "file,index,class,x,y", or tab-separated so: the points
//   table;
// - a first line of comma-separated names with "axis-0" and "axis-1":
//   napari;
// - anything else: Tallyra's marker text, which reads any text.
// Empty for JSON of neither kind.
std::optional<MarkerFormat> DetectMarkerFormat(std::string_view bytes);

} // namespace tallyra
