#pragma once

#include <optional>
#include <string_view>

namespace tallyra {

// The marker files Tallyra reads and writes: its own and those of the
// programs that labs count with.
enum class MarkerFormat {
    Tallyra,       // the marker text file of "Export markers to text"
    CellCounter,   // the XML of ImageJ/Fiji's Cell Counter plug-in
    QupathGeojson, // QuPath's GeoJSON export of point annotations
    QupathTsv,     // QuPath's points TSV
    Napari,        // napari's points layer CSV
    DotDotGoose,   // DotDotGoose's .pnt project
    Points,        // the table that tallyra-batch points prints
};

// The name a command line gives the format: "tallyra", "cellcounter",
// "qupath-geojson", "qupath-tsv", "napari", "dotdotgoose" or "points".
std::string_view MarkerFormatName(MarkerFormat format);
std::optional<MarkerFormat> MarkerFormatNamed(std::string_view name);

// The formats that name their picture and cannot do without it: the
// Cell Counter plug-in loads a file only onto the picture it names, and a
// DotDotGoose project keys the points by the picture's file name.
bool NamesItsPicture(MarkerFormat format);

} // namespace tallyra
