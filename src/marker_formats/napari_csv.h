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
// Raises Error naming the line of the first fault, or the class column
// when a column named on purpose is missing.
ForeignCount ReadNapariCsv(std::string_view text, const std::optional<std::string> &classColumn);

// "index,axis-0,axis-1,label" and a row per marker in file order.
std::string NapariCsvText(const ForeignCount &count);

// The property column a file gives its classes in unless told otherwise.
inline constexpr const char *kNapariClassColumn = "label";

} // namespace tallyra
