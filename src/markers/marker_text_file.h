#pragma once

#include "base/byte_reader.h"
#include "markers/marker_line.h"
#include "markers/marker_store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tallyra {

// Writes the header lines and one "letter x y" line per marker, oldest first,
// with CR LF line ends. The file is replaced only once completely written.
// Raises Error with "File not found", "Invalid filename", "Too many open
// files", "File access denied" or "I/O error N".
void ExportMarkers(const std::string &path, const std::string &imagePath, const MarkerStore &store);
std::string MarkerFileText(const std::string &imagePath, const MarkerStore &store);
// The same text for marker lines of any number, such as a count converted
// from another program's file.
std::string MarkerFileText(const std::string &imagePath, const std::vector<MarkerLine> &markers);

// Adds a marker through AddMarker for every line that starts with a class
// letter, as soon as the line is read, all in one batch of the store.
// Markers read before a failure stay. Returns whether the store now holds
// exactly the file's markers, in its order and at its centres: it was empty,
// and none was clamped or refused. Such a store has nothing that the file
// does not keep. Raises "Invalid numeric input" for a malformed number, or a
// system error message as ExportMarkers does.
// A file is read as text: UTF-16 with a byte-order mark, as Windows tools
// save it, as its characters, and a UTF-8 mark dropped. A picture or a
// file of another known kind is refused before any marker is added, with
// a message that names it: "cells.png is a PNG picture, not a marker file"
// (KnownBinaryKind).
bool ImportMarkers(const std::string &path, MarkerStore &store);
bool ReadMarkers(ByteReader &reader, MarkerStore &store);

// The reading of the import without a store: `onMarker` is called for every
// marker line, in file order, as soon as the line is read, so counts are
// neither capped nor clamped. `onImagePath`, when given, is called once
// before any marker with the header's image path: the text after "; " on the
// first line, up to its line end (LF, with a CR just before it dropped, the
// end of the file or a Ctrl-Z); empty when that line does not begin with
// "; ". Raises as ImportMarkers does.
using MarkerLineHandler = std::function<void(MarkerClass, std::int32_t x, std::int32_t y)>;
using ImagePathHandler = std::function<void(const std::string &imagePath)>;
void ForEachMarkerLine(ByteReader &reader, const MarkerLineHandler &onMarker, const ImagePathHandler &onImagePath = {});
void ForEachMarkerInFile(const std::string &path, const MarkerLineHandler &onMarker,
                         const ImagePathHandler &onImagePath = {});

// Every marker line of the file, in file order, for readers that need them
// all at once. Raises as ImportMarkers does.
std::vector<MarkerLine> ReadMarkerLines(const std::string &path);

} // namespace tallyra
