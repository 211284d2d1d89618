#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// Where a file states the size of its pixels.
enum class PixelSizeSource {
    ImageJ,         // ImageJ's description: its unit, and the resolution tags in pixels per unit
    Ome,            // the OME metadata's PhysicalSizeX and PhysicalSizeY
    ResolutionTags, // the TIFF resolution tags, in pixels per centimetre
    Given,          // told by the user, not read from the file
};

// The size of a pixel in micrometres, across and down.
struct PixelSize {
    double xMicrons = 0;
    double yMicrons = 0;
    PixelSizeSource source = PixelSizeSource::Given;

    friend bool operator==(const PixelSize &, const PixelSize &) = default;
};

// Where the size came from, for the tables that state it: "ImageJ
// metadata", "OME metadata", "TIFF resolution (pixels per cm)", "given".
std::string PixelSizeSourceText(PixelSizeSource source);

// How many micrometres a unit of length is, for the metric units and the
// names ImageJ and OME give them (micron, um, µm and ImageJ's escaped
// \u00B5m, nm, mm, cm, m, Å); nothing for any other, inches and pixels
// among them.
std::optional<double> MicronsPerUnit(std::string_view unit);

// `pixelsPerUnit` pixels to one `unit` along x and y as a pixel size, where
// both are positive and finite and the unit is a length of MicronsPerUnit.
std::optional<PixelSize> PixelSizeFromResolution(double xPixelsPerUnit, double yPixelsPerUnit, std::string_view unit,
                                                 PixelSizeSource source);

} // namespace tallyra
