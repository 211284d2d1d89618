#pragma once

#include "base/rgb.h"
#include "microscope_files/sample_histogram.h"
#include "microscope_files/sample_scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tallyra {

// The colours that grey values show as where not as themselves, one for
// each 8-bit value: a channel's colour in a stack.
using GreyColours = std::array<Rgb, 256>;

// How grey values show: as themselves, or through `colours`, stored or
// added onto what the pixels hold, clamped at 255, as the channels of a
// composite mix. Colours whose red, green and blue are each the value or 0
// (green, magenta and the like) say so in `components`, which spares the
// table.
struct GreyShade {
    const GreyColours *colours = nullptr;
    bool add = false;
    std::optional<std::array<bool, 3>> components;
};

// a + b, clamped at 255, in a form the compiler makes one saturating
// addition of, many bytes at a time: a sum that wraps is smaller than either.
inline std::uint8_t SaturatingSum(std::uint8_t a, std::uint8_t b)
{
    const auto sum = std::uint8_t(a + b);
    return sum < a ? std::uint8_t(255) : sum;
}

// Shows `colour` at `pixel` as `shade` says.
inline void ShadePixel(std::uint8_t *pixel, const Rgb &colour, bool add)
{
    if (!add) {
        StorePixel(pixel, colour);
        return;
    }
    pixel[0] = SaturatingSum(pixel[0], colour.r);
    pixel[1] = SaturatingSum(pixel[1], colour.g);
    pixel[2] = SaturatingSum(pixel[2], colour.b);
}

// Sample `index` of a run of unsigned samples of `bits` bits, as libraries
// hand them over: a byte for 8 bits, two bytes in the machine's order for
// 16 (unaligned in general), and otherwise packed from the high bit of
// each byte on, as TIFF stores 1-, 2-, 4- and 12-bit samples.
inline std::uint16_t UnsignedSample(const std::uint8_t *samples, std::size_t index, int bits)
{
    if (bits == 8)
        return samples[index];
    if (bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, samples + index * 2, 2);
        return value;
    }
    const std::size_t first = index * std::size_t(bits);
    const std::uint8_t *bytes = samples + first / 8;
    // Bits of the window beyond the sample's last byte are never read.
    const int end = int(first % 8) + bits;
    std::uint32_t window = std::uint32_t(bytes[0]) << 16;
    if (end > 8)
        window |= std::uint32_t(bytes[1]) << 8;
    if (end > 16)
        window |= bytes[2];
    return std::uint16_t((window >> (24 - end)) & ((std::uint32_t(1) << bits) - 1));
}

// The samples of a grey or RGB picture as decoded by a library: per pixel
// the colour samples (one grey or red, green, blue), then any others (alpha,
// extra channels), which are left out. Grey is spread over red, green and
// blue, or shown as `shade` says. Samples are unsigned, of 1
// to 16 bits (see UnsignedSample).
class SampleConverter {
public:
    struct Layout {
        int colourSamples; // 1 or 3
        int bitsPerSample; // 1 to 16
        bool minIsWhite;   // grey 0 is white
    };

    SampleConverter(Layout layout, const SampleScale &scale, GreyShade shade = {})
        : layout_(layout), scale_(scale), shade_(shade),
          eightAsStored_(layout.bitsPerSample == 8 && scale.KeepsEightBits())
    {}

    // A run of `count` pixels of `samplesPerPixel` samples each, the first
    // of them colour sample `firstSample` (0 for interleaved data, the plane
    // for data stored plane by plane), written onto `rgb` (count pixels).
    // A run of packed samples starts on a byte.
    void Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample, std::uint8_t *rgb) const;
    // Adds a run's colour samples to `histogram`.
    void Count(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
               SampleHistogram &histogram) const;

private:
    std::uint16_t Sample(const std::uint8_t *samples, std::size_t index) const;
    std::uint8_t Eight(std::uint16_t sample) const;
    // Hands the 8-bit value of sample `sample` of each pixel of a run to
    // `put(x, value)`.
    template <typename Put>
    void EachSample(const std::uint8_t *samples, int count, int samplesPerPixel, int sample, Put &&put) const;

    Layout layout_;
    const SampleScale &scale_;
    GreyShade shade_;
    // 8-bit samples through a scale that keeps them: they go as they are.
    bool eightAsStored_;
};

} // namespace tallyra
