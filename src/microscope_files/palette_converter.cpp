#include "microscope_files/palette_converter.h"

#include "microscope_files/sample_converter.h"

#include <algorithm>

namespace tallyra {

namespace {

constexpr std::uint16_t kLargestEightBit = 255;
constexpr int kHighByte = 8;

} // namespace

PaletteConverter::PaletteConverter(int bitsPerSample, const std::uint16_t *red, const std::uint16_t *green,
                                   const std::uint16_t *blue)
    : bitsPerSample_(bitsPerSample), colours_(std::size_t(1) << bitsPerSample)
{
    const std::size_t entries = colours_.size();
    const auto wide = [entries](const std::uint16_t *table) {
        return std::any_of(table, table + entries, [](std::uint16_t entry) { return entry > kLargestEightBit; });
    };
    const int shift = wide(red) || wide(green) || wide(blue) ? kHighByte : 0;
    for (std::size_t i = 0; i < entries; ++i)
        colours_[i] = {std::uint8_t(red[i] >> shift), std::uint8_t(green[i] >> shift), std::uint8_t(blue[i] >> shift)};
}

void PaletteConverter::Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
                               std::uint8_t *rgb) const
{
    // Data stored plane by plane holds the index in its first plane alone.
    if (firstSample != 0)
        return;
    for (int x = 0; x < count; ++x)
        StorePixel(rgb + std::size_t(x) * 3,
                   colours_[UnsignedSample(samples, std::size_t(x) * std::size_t(samplesPerPixel), bitsPerSample_)]);
}

} // namespace tallyra
