#pragma once

#include "marker_formats/marker_file_content.h"
#include "marker_formats/marker_file_reading.h"
#include "batch/arguments.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra::batch {

// The options of every command that reads marker files, for the files of
// other programs.
inline constexpr Option kClassesOption{"--classes", "", true};
inline constexpr Option kClassColumnOption{"--class-column", "", true};
inline constexpr Option kClassNamesOption{"--class-names", "", true};
inline constexpr std::array kMarkerReadingOptions{kClassesOption, kClassColumnOption, kClassNamesOption};

// What the help of those commands says of marker files, after their own.
extern const std::string_view kMarkerFilesHelp;

// The classes file that names the classes when --class-names does not:
// the one beside the first marker file (the first operand, else
// --markers), or in it when that is a folder. Empty when there is none.
std::optional<std::string> ClassNamesFileOf(const Arguments &arguments);

// The reading those options ask for, with the lab's names of --class-names
// or of the classes file; `picture`, where the command counts on a
// picture, chooses its count from a file of several and, where it is a
// TIFF at hand, gives its stack. Raises UsageError for a class map or
// names that cannot be read, Error naming a classes file or picture that
// cannot.
MarkerReading MarkerReadingFrom(const Arguments &arguments, const std::optional<std::string> &picture = {});

// Reads a marker file of any format; an error names the file. Warns as
// WarnOfSlicesAsZ does.
MarkerFileContent ReadMarkers(const std::string &path, const MarkerReading &reading);

// Warns on standard error of a Cell Counter file whose MarkerZ was read
// as z for want of the picture's stack (ReadCellCounterXml).
void WarnOfSlicesAsZ(const std::string &path, const MarkerFileContent &content, const MarkerReading &reading);

} // namespace tallyra::batch
