#pragma once

#include "base/input_file.h"
#include "base/rgb.h"
#include "picture_files/picture_limits.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tallyra {

enum class BmpCompression { None, Rle8, Rle4, BitFields };

// What a BMP file says about its pixels, checked so that a decoder can rely
// on it: a known depth and compression that fit together and 1 to
// kMaxPictureSide pixels a side. How many pixels in all a file may claim
// depends on the data it holds, so the reader decides that.
struct BmpHeader {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    BmpCompression compression = BmpCompression::None;
    std::uint32_t imageSize = 0;
    // Red, green, blue; used with BmpCompression::BitFields only.
    std::array<std::uint32_t, 3> masks{};
    std::vector<Rgb> colourTable;
    std::uint64_t dataOffset = 0;

    // Bytes of one stored row, padded to a multiple of 4.
    std::uint64_t RowSize() const { return (std::uint64_t(width) * std::uint64_t(bitsPerPixel) + 31) / 32 * 4; }
    std::uint64_t PixelCount() const { return std::uint64_t(width) * std::uint64_t(height); }
};

// Reads the file header, info header, colour masks and colour table, leaving
// the file anywhere. Raises "Stream read error" where the file ends inside
// them and "Bitmap image is not valid" for a header it cannot use. The file
// must hold at least one byte.
BmpHeader ReadBmpHeader(InputFile &file);

} // namespace tallyra
