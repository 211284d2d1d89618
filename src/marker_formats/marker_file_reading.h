#pragma once

#include "markers/class_names.h"
#include "marker_formats/class_map.h"
#include "marker_formats/hyperstack_shape.h"
#include "marker_formats/marker_file_content.h"
#include "marker_formats/marker_format.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// How to read a marker file of any format.
struct MarkerReading {
    std::optional<MarkerFormat> format;     // told from the content when unset
    ClassMap classes;                       // for the formats of other programs
    ClassNames names;                       // the lab's, which place them where no map is given
    std::optional<std::string> classColumn; // napari's class column, "label" unless set
    // The picture whose count to take from a DotDotGoose project, which
    // keeps the counts of many.
    std::optional<std::string> picture;
    // The stack the count was made on, where it is known: Cell Counter's
    // MarkerZ numbers its images (ReadCellCounterXml).
    std::optional<HyperstackShape> stack;
};

// Reads a marker file of any format into Tallyra's classes: Tallyra's own
// as the import reads it (its markers neither clamped nor limited), the
// others through their readers and the class map. A file is read as text,
// UTF-16 with a byte-order mark as its characters. Raises Error with the
// system's message, "Invalid numeric input", the reader's message or the
// class map's, or says what a file that holds no count is: "the file is a
// PNG picture, not a marker file" (BinaryKind), "the file is empty, not a
// marker file", or, for text with neither a marker line nor the header
// line that every count written begins with, "the file has no marker line
// and no header line (one beginning with ';'), so it is not a marker
// file".
MarkerFileContent ReadMarkerFile(const std::string &path, const MarkerReading &reading);
MarkerFileContent ReadMarkerContent(std::string_view content, const MarkerReading &reading);
// The same, leaving in `content` what was read before an error: the image
// path of a marker text file whose marker lines fail.
void ReadMarkerFileInto(const std::string &path, const MarkerReading &reading, MarkerFileContent &content);

} // namespace tallyra
