#pragma once

#include "comparison/disagreement_decisions.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// The decisions on a second count's disagreements, as a CSV file of their
// own: the header line, then one decision a line,
//
//   x,y,this_class,other_class,decision
//   120,45,R,,this
//   300,12,,G,other
//   50,50,G,B,other
//
// x and y the place (a whole number each), the classes by letter (R, G, B,
// K; empty for a count without a marker there), and the side taken: "this"
// keeps this count's side, "other" takes the other's. Lines end in LF;
// reading takes CR LF and a byte-order mark too, as spreadsheets save.
inline constexpr std::string_view kDecisionsHeader = "x,y,this_class,other_class,decision";

// One decision as its line holds it, without the line end: "50,50,G,B,other".
std::string DecisionRow(const Decision &decision);
std::string DecisionsText(std::span<const Decision> decisions);

// Reads the text strictly: the header as written, five fields a line, no
// blank line. Raises Error "line N: " and the fault.
std::vector<Decision> ParseDecisions(std::string_view text);

// The line of the file that the decision of `index` (from 0) was read from.
constexpr std::size_t DecisionLine(std::size_t index) { return index + 2; }

// Saves through the safe writer, and reads back as ParseDecisions does;
// each raises Error with the system's message or the line at fault, and
// the caller names the file.
void WriteDecisionsFile(const std::string &path, std::span<const Decision> decisions);
std::vector<Decision> ReadDecisionsFile(const std::string &path);

// Where the window writes the decisions on a count exported to `countPath`:
// beside it, its last extension replaced by ".decisions.csv", so that
// "cells.txt" has "cells.decisions.csv".
std::string DecisionsFileBeside(const std::string &countPath);

} // namespace tallyra
