#pragma once

#include "base/byte_reader.h"
#include "markers/marker_line.h"
#include "markers/marker_store.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tallyra {

// The columns that follow a marker line's x and y: none in the count of a
// flat picture, which is thus the file the program always wrote; the
// marker's z, from 1, in a stack's; z and t, from 1, in the count of a
// stack of more than one time point.
enum class PlaneColumns { None, Z, ZAndT };

// The columns a picture of `planes` planes along z and t asks for.
PlaneColumns PlaneColumnsFor(const MarkerPlane &planes);
// The columns that keep the plane of a marker on `plane`.
PlaneColumns ColumnsOfPlane(const MarkerPlane &plane);
// The columns that keep the planes of the markers (of any kind that has a
// plane: a store's, a file's lines, another program's): none when all lie
// on the first plane.
template <typename Markers>
PlaneColumns PlaneColumnsOf(const Markers &markers)
{
    PlaneColumns columns = PlaneColumns::None;
    for (const auto &m : markers)
        columns = std::max(columns, ColumnsOfPlane(m.plane));
    return columns;
}

// Writes the header lines and one "letter x y" line per marker, oldest first,
// with CR LF line ends; the plane columns follow for the store's planes
// (MarkerStore::Planes) or for markers on further planes. The file is
// replaced only once completely written.
// Raises Error with "File not found", "Invalid filename", "Too many open
// files", "File access denied" or "I/O error N".
void ExportMarkers(const std::string &path, const std::string &imagePath, const MarkerStore &store);
std::string MarkerFileText(const std::string &imagePath, const MarkerStore &store);
// The same text for marker lines of any number, such as a count converted
// from another program's file, with at least the columns `least`.
std::string MarkerFileText(const std::string &imagePath, const std::vector<MarkerLine> &markers,
                           PlaneColumns least = PlaneColumns::None);

// Adds a marker through AddMarker for every line that starts with a class
// letter, as soon as the line is read, all in one batch of the store, on
// the plane its line gives (clamped to the store's planes, so a flat
// picture takes every marker on its one plane).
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
//
// A marker's plane is read from the line's rest after y: a whole number
// from 1, blanks before it, is its z, and a second one its t. Anything
// else there is skipped as it always was, and leaves the marker on the
// first plane along the axes not read.
using MarkerLineHandler = std::function<void(const MarkerLine &marker)>;
using ImagePathHandler = std::function<void(const std::string &imagePath)>;
void ForEachMarkerLine(ByteReader &reader, const MarkerLineHandler &onMarker, const ImagePathHandler &onImagePath = {});
void ForEachMarkerInFile(const std::string &path, const MarkerLineHandler &onMarker,
                         const ImagePathHandler &onImagePath = {});

// Every marker line of the file, in file order, for readers that need them
// all at once. Raises as ImportMarkers does.
std::vector<MarkerLine> ReadMarkerLines(const std::string &path);

} // namespace tallyra
