#pragma once

#include "marker_formats/foreign_count.h"

#include <string>
#include <string_view>

namespace tallyra {

// QuPath's points TSV (Export points in the Points panel; PointIO in
// qupath-core): a header naming the columns, each name followed by a tab,
//
//   x <TAB> y <TAB> [c <TAB>] [z <TAB>] [t <TAB>] [class <TAB>] [name <TAB>] [color <TAB>]
//
// then one row per point, its values tab-separated, x and y in picture
// pixels from the top-left corner (PixelCentre::AtHalf). A point of no
// class has an empty class. z and t are QuPath's ImagePlane, whole numbers
// from 0, as Tallyra's planes; an empty one is 0. c, the channel, places
// no point: a plane holds every channel.
// Raises Error naming the line of the first fault.
ForeignCount ReadQupathTsv(std::string_view text);

// The header "x, y, class" and a row per marker in file order; "x, y, z,
// t, class" for a count on several planes.
std::string QupathTsvText(const ForeignCount &count);

} // namespace tallyra
