#pragma once

#include "markers/marker_line.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/hyperstack_shape.h"
#include "marker_formats/marker_format.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// How to write a count as a marker file of some format.
struct MarkerWriting {
    MarkerFormat format = MarkerFormat::Tallyra;
    // The picture counted: the path on the first line of Tallyra's text,
    // and by its file name Cell Counter's Image_Filename and the picture of
    // a DotDotGoose project.
    std::string image;
    std::string source; // the file column of the points table
    ClassLabels labels = LetterLabels();
    // The stack counted, where it is known: Tallyra's text then has the
    // plane columns of its planes, Cell Counter's MarkerZ numbers its
    // images.
    std::optional<HyperstackShape> stack;
};

// The bytes of the file. Raises Error naming a class that has markers and
// no label, two classes that would share a Cell Counter type, or markers
// on planes that the format cannot keep.
std::string MarkerFileBytes(const std::vector<MarkerLine> &markers, const MarkerWriting &writing);

// Writes the file whole or not at all (SafeFileWriter). Raises as
// MarkerFileBytes does, or Error with the system's message.
void WriteMarkerFile(const std::string &path, const std::vector<MarkerLine> &markers, const MarkerWriting &writing);

// The format a file name asks for by its extension, in any case: .txt
// Tallyra's text, .xml Cell Counter, .geojson QuPath, .pnt DotDotGoose.
// Empty for any other, .csv and .tsv among them, which several formats use.
std::optional<MarkerFormat> MarkerFormatOfName(const std::string &path);

} // namespace tallyra
