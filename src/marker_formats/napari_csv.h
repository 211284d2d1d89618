#pragma once

#include "marker_formats/foreign_count.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// napari's points CSV (File > Save Selected Layer; napari_write_points and
// its reader _points_csv_to_layerdata in napari_builtins): a header
//
//   index,axis-0,axis-1[,axis-2...][,property...]
//
// then a row per point. The axes are the array's: for a flat picture
// axis-0 is the row (y) and axis-1 the column (x); a volume or time series
// adds leading axes, so the last two are always y and x. napari puts
// pixel centres on whole coordinates (PixelCentre::AtInteger). Points
// carry their class in a property column, "label" unless another is named;
// without that column every point is of no class.
//
// The axis before y is the plane's z (a 3-D points layer over a z-stack:
// axis-0 is z), and the one before that its t (a 4-D layer over a
// time-lapse of stacks, as napari lays out a TZYX hyperstack whose
// channels it splits into layers); a plane coordinate is taken to the
// nearest plane, as a pixel's. Axes before t name no plane Tallyra keeps:
// a file may hold one value along each of them.
// Raises Error naming the line of the first fault, or the class column
// when a column named on purpose is missing.
ForeignCount ReadNapariCsv(std::string_view text, const std::optional<std::string> &classColumn);

// "index,axis-0,axis-1,label" and a row per marker in file order; for a
// count on several planes axis-0 is z (and axis-1 z after axis-0 t, with
// several time points) before the row and column.
std::string NapariCsvText(const ForeignCount &count);

// The property column a file gives its classes in unless told otherwise.
inline constexpr const char *kNapariClassColumn = "label";

} // namespace tallyra
