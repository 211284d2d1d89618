#pragma once

#include "base/rgb.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// Colour-mapped samples: each pixel's first sample, unsigned of 1 to 16 bits
// (see UnsignedSample), picks its colour from a table; other samples are
// left out.
class PaletteConverter {
public:
    // The table of a TIFF file: red, green and blue entries of 16 bits, 2^bits
    // of each, which become their high bytes, as ImageJ, tifffile and Pillow
    // read them. A table of none above 255 is one of 8 bits written by a
    // writer that did not widen it, and is taken as it stands, as libtiff and
    // tifffile take it.
    PaletteConverter(int bitsPerSample, const std::uint16_t *red, const std::uint16_t *green,
                     const std::uint16_t *blue);

    // A run of `count` pixels of `samplesPerPixel` samples each, written onto
    // `rgb` (count pixels). A run of packed samples starts on a byte.
    void Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample, std::uint8_t *rgb) const;

private:
    int bitsPerSample_;
    std::vector<Rgb> colours_;
};

} // namespace tallyra
