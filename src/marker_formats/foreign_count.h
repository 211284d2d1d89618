#pragma once

#include "base/rgb.h"
#include "markers/marker_plane.h"
#include "markers/marker_text_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// A class as another program's file names it.
struct ForeignClass {
    // The name the file gives; empty for points of no class (QuPath's
    // unclassified, a napari point without a label).
    std::string name;
    // Cell Counter's type number (1, 2, ...), which its files always carry.
    std::optional<int> type;
    // The colour to show the class in, for the files that keep one; the
    // readers leave it unset.
    std::optional<Rgb> color;

    friend bool operator==(const ForeignClass &, const ForeignClass &) = default;
};

// A marker of another program's file, its class an index into the file's
// classes, its centre already taken to Tallyra's pixel (PixelOf) and its
// plane to Tallyra's z and t from 0.
struct ForeignMarker {
    std::size_t classIndex = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    MarkerPlane plane{};

    friend bool operator==(const ForeignMarker &, const ForeignMarker &) = default;
};

// One count as another program keeps it: what every reader gives and every
// writer takes, before and after the classes meet Tallyra's four.
struct ForeignCount {
    std::string image; // the picture's name where the file gives one
    // In the order that fixes the default map: declared classes as declared
    // (Cell Counter's types, DotDotGoose's list), others as they first occur.
    std::vector<ForeignClass> classes;
    std::vector<ForeignMarker> markers; // in file order
};

// The plane columns, or axes, that keep the planes of the count's markers.
PlaneColumns PlaneColumnsOf(const ForeignCount &count);

// How a class is called in messages: "'Ki67+'", "type 5 ('Mitosis')", or
// "(no class)".
std::string DescribeClass(const ForeignClass &foreignClass);

} // namespace tallyra
