#pragma once

#include "marker_formats/foreign_count.h"

#include <string>
#include <string_view>

namespace tallyra {

// The table that tallyra-batch points prints, as CSV or with --tsv as
// tab-separated values (tab, CR, LF and backslash escaped as \t, \r, \n
// and \\):
//
//   file,index,class,x,y[,z[,t]]
//
// one row per marker, x and y the centre as the marker file gives it
// (PixelCentre::AtInteger), class R, G, B or K, or another name where the
// table was edited; for a stack's count z, and for one of several time
// points t, from 1 as in Tallyra's marker text. The rows must be of one
// marker file: the counts of several would mix.
// Raises Error naming the line of the first fault, or two of the files.
ForeignCount ReadPointsTable(std::string_view text);

// The CSV table of the markers, in file order, each row's file `file`,
// with the plane columns that the markers need.
std::string PointsCsvText(const ForeignCount &count, const std::string &file);

// The columns the table begins with.
inline constexpr std::string_view kPointsColumns[] = {"file", "index", "class", "x", "y"};

} // namespace tallyra
