#pragma once

#include "markers/byte_reader.h"
#include "markers/marker_store.h"

#include <string>

namespace tallyra {

// Writes the header lines and one "letter x y" line per marker, oldest first,
// with CR LF line ends. The file is replaced only once completely written.
// Raises Error with "File not found", "Invalid filename", "Too many open
// files", "File access denied" or "I/O error N".
void ExportMarkers(const std::string &path, const std::string &imagePath, const MarkerStore &store);
std::string MarkerFileText(const std::string &imagePath, const MarkerStore &store);

// Adds a marker through AddMarker for every line that starts with a class
// letter, as soon as the line is read. Markers read before a failure stay.
// Raises "Invalid numeric input" for a malformed number, or a system error
// message as ExportMarkers does.
void ImportMarkers(const std::string &path, MarkerStore &store);
void ReadMarkers(ByteReader &reader, MarkerStore &store);

} // namespace tallyra
