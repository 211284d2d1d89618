#pragma once

#include "microscope_files/float_stretch.h"
#include "microscope_files/sample_converter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tallyra {

// The samples of a grey or RGB picture of IEEE floats of 16 or 32 bits, in
// the machine's order, as SampleConverter takes integers: the colour
// samples of each pixel, then others, which are left out.
class FloatConverter {
public:
    struct Layout {
        int colourSamples; // 1 or 3
        int bitsPerSample; // 16 or 32
        bool minIsWhite;   // the largest grey is black
    };

    explicit FloatConverter(Layout layout) : layout_(layout) {}

    // As SampleConverter::Convert, through `scale`, grey as `shade` says.
    void Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample, const FloatScale &scale,
                 std::uint8_t *rgb, GreyShade shade = {}) const;
    // Hands a run's colour samples to `take`.
    template <typename Take>
    void Visit(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample, Take &&take) const
    {
        for (int k = 0; k < samplesPerPixel && firstSample + k < layout_.colourSamples; ++k)
            for (int x = 0; x < count; ++x)
                take(Sample(samples, std::size_t(x) * std::size_t(samplesPerPixel) + std::size_t(k),
                            layout_.bitsPerSample));
    }

    static float HalfToFloat(std::uint16_t half);
    // Sample `index` of a run of floats of `bits` bits, as libtiff hands
    // them over: unaligned in general.
    static float Sample(const std::uint8_t *samples, std::size_t index, int bits)
    {
        if (bits == kHalfBits) {
            std::uint16_t half = 0;
            std::memcpy(&half, samples + index * 2, 2);
            return HalfToFloat(half);
        }
        float value = 0;
        std::memcpy(&value, samples + index * 4, 4);
        return value;
    }

private:
    static constexpr int kHalfBits = 16;

    Layout layout_;
};

} // namespace tallyra
