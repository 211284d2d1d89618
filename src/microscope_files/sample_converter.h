#pragma once

#include "microscope_files/sample_histogram.h"
#include "microscope_files/sixteen_bit_scale.h"

#include <cstdint>

namespace tallyra {

// The samples of a grey or RGB picture as decoded by a library: per pixel
// the colour samples (one grey or red, green, blue), then any others (alpha,
// extra channels), which are left out. Grey is spread over red, green and
// blue. Samples are 8 or 16 bits in the machine's byte order.
class SampleConverter {
public:
    struct Layout {
        int colourSamples; // 1 or 3
        int bitsPerSample; // 8 or 16
        bool minIsWhite;   // grey 0 is white
    };

    SampleConverter(Layout layout, const SixteenBitScale &scale) : layout_(layout), scale_(scale) {}

    // A run of `count` pixels of `samplesPerPixel` samples each, the first
    // of them colour sample `firstSample` (0 for interleaved data, the plane
    // for data stored plane by plane), written onto `rgb` (count pixels).
    void Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample, std::uint8_t *rgb) const;
    // Adds a run's 16-bit colour samples to `histogram`.
    void Count(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
               SampleHistogram &histogram) const;

private:
    std::uint16_t Sample(const std::uint8_t *samples, std::size_t index) const;
    std::uint8_t Eight(std::uint16_t sample) const;

    Layout layout_;
    const SixteenBitScale &scale_;
};

} // namespace tallyra
