#pragma once

#include "microscope_files/tiff_handle.h"

#include <cstdint>
#include <string>

namespace tallyra {

// What a page of a TIFF file holds, from its tags, in a form this program
// shows.
struct TiffLayout {
    enum class Colour {
        Grey,    // black or white as zero
        Rgb,     // JPEG-compressed YCbCr among them, decoded to RGB
        Palette, // an index into the colour table
    };
    enum class Samples {
        Unsigned, // 1 to 16 bits
        Float,    // 16 or 32 bits
    };

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    int bitsPerSample = 8;
    Colour colour = Colour::Grey;
    Samples samples = Samples::Unsigned;
    bool minIsWhite = false;
    bool planar = false; // stored plane by plane
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    std::uint32_t rowsPerStrip = 0;
    std::uint16_t compression = COMPRESSION_NONE;

    // The samples of a pixel that make its colour: one grey or index, or
    // red, green and blue; any after them are left out.
    int colourSamples() const { return colour == Colour::Rgb ? 3 : 1; }
    // Integer samples of 16 bits that are shown through a range: of grey
    // or RGB, not palette indices.
    bool sixteenBitSamples() const
    {
        constexpr int kSixteenBits = 16;
        return samples == Samples::Unsigned && colour != Colour::Palette && bitsPerSample == kSixteenBits;
    }
    // The rows of a strip or a tile, which decode together.
    std::uint32_t pieceRows() const { return tiled ? tileHeight : rowsPerStrip; }
    // The bytes of one row of one plane as decoded.
    std::uint64_t RowBytes(int samples) const
    {
        return (std::uint64_t(width) * std::uint64_t(samples) * std::uint64_t(bitsPerSample) + 7) / 8;
    }
};

// Reads the layout of the page that `tiff` is on, and has libtiff decode
// JPEG-compressed YCbCr to RGB. Raises a PictureRefusal naming `path` for a
// page of another kind or in a compression libtiff here cannot decode, "Out
// of system resources" for a size the file cannot hold, and what
// TiffHandle::Fail raises for a page whose tags libtiff cannot read.
TiffLayout ReadTiffLayout(const TiffHandle &tiff, const std::string &path);

} // namespace tallyra
