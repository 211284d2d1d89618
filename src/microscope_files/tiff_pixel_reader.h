#pragma once

#include "base/pixel_buffer.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tallyra {

// The samples of one pixel as the file stores them: a grey value (as stored,
// also where zero is white) or a palette index, or red, green and blue.
struct PixelSamples {
    std::array<double, 3> values{};
    int count = 0;
    bool floats = false;

    friend bool operator==(const PixelSamples &, const PixelSamples &) = default;
};

// Reads the samples of single pixels of pages, for a read-out under the
// pointer: decodes the row of a strip, or the tile, that holds the pixel
// and keeps it, so that a pointer moving along a row reads the file once.
class TiffPixelReader {
public:
    // The samples at (x, y) of page `page` where the row or tile held has
    // them.
    std::optional<PixelSamples> Held(int page, std::uint32_t x, std::uint32_t y) const;
    // Reads the samples at (x, y), within the picture, of page `page`, which
    // `tiff` is on, of `layout`. Raises what TiffHandle::Fail raises.
    PixelSamples Read(const TiffHandle &tiff, const TiffLayout &layout, int page, std::uint32_t x, std::uint32_t y);

private:
    // The first pixel of the piece held and how far it reaches.
    struct Piece {
        int page = -1;
        std::uint32_t left = 0;
        std::uint32_t top = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint64_t rowBytes = 0;
        bool Has(int p, std::uint32_t x, std::uint32_t y) const
        {
            return p == page && x >= left && y >= top && x - left < width && y - top < height;
        }
    };

    PixelSamples Extract(std::uint32_t x, std::uint32_t y) const;

    Piece piece_;
    TiffLayout layout_;
    // One buffer for interleaved samples, one a colour for colour planes.
    std::array<PixelBuffer, 3> planes_;
};

} // namespace tallyra
