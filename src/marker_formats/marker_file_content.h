#pragma once

#include "markers/marker_line.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/marker_format.h"

#include <string>
#include <vector>

namespace tallyra {

// A count as any marker file holds it, in Tallyra's classes.
struct MarkerFileContent {
    MarkerFormat format = MarkerFormat::Tallyra; // the format it was read from
    std::string image;                           // the picture the file names; empty when it names none
    std::vector<MarkerLine> markers;             // in file order
    // What the file called each class, so that a count converted from one
    // program to another keeps its class names.
    ClassLabels labels = LetterLabels();
};

} // namespace tallyra
