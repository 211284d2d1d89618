/*
 * Hands the decoder a place to write each run of pixels: the raster itself when straight_, else
 * run_, which Finish adds to the raster.
 */
#include "stacks/channel_mixer.h"

namespace tallyra {

std::uint8_t *ChannelMixer::Start(std::uint32_t y, std::uint32_t x, std::uint32_t count)
{
    if (straight_)
        return raster_.Row(int(y)) + std::size_t(x) * 3;
    run_.resize(std::size_t(count) * 3);
    return run_.data();
}

void ChannelMixer::Finish(std::uint32_t y, std::uint32_t x, std::uint32_t count, int first, int components)
{
    if (straight_)
        return;
    std::uint8_t *row = raster_.Row(int(y)) + std::size_t(x) * 3;
    const std::uint8_t *run = run_.data();
    if (components == 3) {
        for (std::size_t i = 0; i < std::size_t(count) * 3; ++i)
            row[i] = SaturatingSum(row[i], run[i]);
        return;
    }
    // Adds only the components from `first` on: run_ is reused between runs, so the others may
    // hold old bytes.
    for (std::size_t i = 0; i < count; ++i)
        for (int k = first; k < first + components; ++k)
            row[i * 3 + std::size_t(k)] = SaturatingSum(row[i * 3 + std::size_t(k)], run[i * 3 + std::size_t(k)]);
}

} // namespace tallyra
