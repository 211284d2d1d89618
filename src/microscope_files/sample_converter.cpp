#include "microscope_files/sample_converter.h"

namespace tallyra {

std::uint16_t SampleConverter::Sample(const std::uint8_t *samples, std::size_t index) const
{
    const std::uint16_t value = UnsignedSample(samples, index, layout_.bitsPerSample);
    if (!layout_.minIsWhite)
        return value;
    const auto largest = std::uint16_t((std::uint32_t(1) << layout_.bitsPerSample) - 1);
    return std::uint16_t(largest - value);
}

std::uint8_t SampleConverter::Eight(std::uint16_t sample) const
{
    return eightAsStored_ ? std::uint8_t(sample) : scale_(sample);
}

// The common depths have loops of their own, which leave the depth's and
// MinIsWhite's tests out of the loop.
template <typename Put>
void SampleConverter::EachSample(const std::uint8_t *samples, int count, int samplesPerPixel, int sample,
                                 Put &&put) const
{
    const auto step = std::size_t(samplesPerPixel);
    const auto first = std::size_t(sample);
    if (layout_.bitsPerSample == 16 && !layout_.minIsWhite) {
        for (int x = 0; x < count; ++x) {
            std::uint16_t value = 0;
            std::memcpy(&value, samples + (std::size_t(x) * step + first) * 2, 2);
            put(x, scale_(value));
        }
    } else if (eightAsStored_ && !layout_.minIsWhite) {
        for (int x = 0; x < count; ++x)
            put(x, samples[std::size_t(x) * step + first]);
    } else {
        for (int x = 0; x < count; ++x)
            put(x, Eight(Sample(samples, std::size_t(x) * step + first)));
    }
}

void SampleConverter::Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
                              std::uint8_t *rgb) const
{
    if (eightAsStored_ && !layout_.minIsWhite && layout_.colourSamples == 3 && samplesPerPixel == 3
        && firstSample == 0) {
        std::memcpy(rgb, samples, std::size_t(count) * 3);
        return;
    }
    if (layout_.colourSamples == 1 && firstSample == 0) {
        if (!shade_.colours) {
            EachSample(samples, count, samplesPerPixel, 0, [rgb](int x, std::uint8_t value) {
                std::uint8_t *pixel = rgb + std::size_t(x) * 3;
                pixel[0] = pixel[1] = pixel[2] = value;
            });
        } else if (shade_.components && shade_.add) {
            // Nothing is added where the colour has no part.
            const std::array<bool, 3> on = *shade_.components;
            EachSample(samples, count, samplesPerPixel, 0, [rgb, on](int x, std::uint8_t value) {
                std::uint8_t *pixel = rgb + std::size_t(x) * 3;
                for (std::size_t k = 0; k < 3; ++k)
                    if (on[k])
                        pixel[k] = SaturatingSum(pixel[k], value);
            });
        } else if (!shade_.add) {
            EachSample(samples, count, samplesPerPixel, 0,
                       [rgb, &colours = *shade_.colours](int x, std::uint8_t value) {
                           StorePixel(rgb + std::size_t(x) * 3, colours[value]);
                       });
        } else {
            EachSample(samples, count, samplesPerPixel, 0,
                       [rgb, &colours = *shade_.colours](int x, std::uint8_t value) {
                           ShadePixel(rgb + std::size_t(x) * 3, colours[value], true);
                       });
        }
        return;
    }
    for (int k = 0; k < samplesPerPixel; ++k) {
        const int colour = firstSample + k;
        if (colour >= layout_.colourSamples)
            break;
        const std::size_t component = layout_.colourSamples == 1 ? 0 : std::size_t(colour);
        EachSample(samples, count, samplesPerPixel, k,
                   [rgb, component, grey = layout_.colourSamples == 1](int x, std::uint8_t value) {
                       std::uint8_t *pixel = rgb + std::size_t(x) * 3;
                       if (grey)
                           pixel[0] = pixel[1] = pixel[2] = value;
                       else
                           pixel[component] = value;
                   });
    }
}

void SampleConverter::Count(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
                            SampleHistogram &histogram) const
{
    for (int k = 0; k < samplesPerPixel && firstSample + k < layout_.colourSamples; ++k)
        for (int x = 0; x < count; ++x)
            histogram.Add(Sample(samples, std::size_t(x) * std::size_t(samplesPerPixel) + std::size_t(k)));
}

} // namespace tallyra
