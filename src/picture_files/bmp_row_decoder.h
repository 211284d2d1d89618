#pragma once

#include "picture_files/bit_field_channel.h"
#include "picture_files/bmp_header.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tallyra {

// Every index of an indexed BMP picture mapped to its colour. Indices past
// the colour table take entry 0, or black where the table is empty, so that
// no pixel reads beyond the table.
std::array<Rgb, 256> IndexedPalette(const std::vector<Rgb> &colourTable);

// Turns one stored row of an uncompressed BMP into RGB pixels. The pixel
// layout is chosen once per picture, not per pixel.
class BmpRowDecoder {
public:
    explicit BmpRowDecoder(const BmpHeader &header);

    // Reads header.RowSize() bytes from `source`, writes width RGB pixels.
    void Decode(const std::uint8_t *source, std::uint8_t *destination) const;

private:
    enum class Layout { Indexed1, Indexed4, Indexed8, Packed16, Bgr24, Bgrx32, Masked32 };

    Layout layout_;
    int width_;
    std::array<Rgb, 256> palette_{};
    // Colour of every 16-bit value: cheaper than three channel look-ups.
    std::vector<Rgb> colours16_;
    std::array<BitFieldChannel, 3> channels_;
};

} // namespace tallyra
