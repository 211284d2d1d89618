#pragma once

#include "marker_formats/class_labels.h"
#include "markers/marker_line.h"

#include <string>
#include <vector>

namespace tallyra::testing {

// "R 10 20;" per marker, in order.
inline std::string Describe(const std::vector<MarkerLine> &markers)
{
    std::string text;
    for (const MarkerLine &m : markers)
        text += ClassLetter(m.markerClass) + (' ' + std::to_string(m.x)) + ' ' + std::to_string(m.y) + ';';
    return text;
}

// The names of R, G, B and K, split by "|"; "-" for a class of no label.
inline std::string Describe(const ClassLabels &labels)
{
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i > 0 ? "|" : "") + (labels[i] ? labels[i]->name : std::string("-"));
    return text;
}

} // namespace tallyra::testing
