#pragma once

#include "marker_formats/marker_format.h"

#include <nlohmann/json_fwd.hpp>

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
// The same of a file's text as the marker readers take it (DecodedText's),
// JSON parsed whole into `document` in the pass that tells its kind, for
// its reader to take. Raises ParseJson's Error where the JSON is broken,
// before it could be told to be of neither kind.
std::optional<MarkerFormat> DetectMarkerFormat(std::string_view text, std::optional<nlohmann::ordered_json> &document);

} // namespace tallyra
