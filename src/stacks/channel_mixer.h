#pragma once

#include "base/raster.h"
#include "microscope_files/tiff_page.h"
#include "stacks/channel_colour.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// Mixes the channels of a plane onto one raster, each in its colour, as
// ImageJ shows a composite: the colours add up, clamped at 255. The raster
// starts black; the first channel is written straight onto it.
class ChannelMixer : public RgbRuns {
public:
    explicit ChannelMixer(Raster &raster) : raster_(raster) {}

    // The channel decoded next: grey values shown through `colour`, or the
    // colours its page holds (RGB and palette pages) as they are.
    void Next(const ChannelColour &colour, bool ownColours);

    std::uint8_t *Start(std::uint32_t y, std::uint32_t x, std::uint32_t count) override;
    void Finish(std::uint32_t y, std::uint32_t x, std::uint32_t count, int first, int components) override;

private:
    Raster &raster_;
    const ChannelColour *colour_ = nullptr;
    bool ownColours_ = false;
    bool first_ = true;
    bool started_ = false;
    std::vector<std::uint8_t> run_;
};

} // namespace tallyra
