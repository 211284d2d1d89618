#pragma once

#include "base/raster.h"
#include "microscope_files/tiff_page.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// Mixes the channels of a plane, decoded in their colours, onto one raster,
// as ImageJ shows a composite: the colours add up, clamped at 255. The
// raster starts black; the first channel is written straight onto it, and
// so is a channel whose decoding adds its colours itself (see GreyShade).
class ChannelMixer : public RgbRuns {
public:
    explicit ChannelMixer(Raster &raster) : raster_(raster) {}

    // The channel decoded next: the first of its rows, or one that adds
    // itself, or one whose colours are added here.
    void Next(bool straight) { straight_ = straight; }

    std::uint8_t *Start(std::uint32_t y, std::uint32_t x, std::uint32_t count) override;
    void Finish(std::uint32_t y, std::uint32_t x, std::uint32_t count, int first, int components) override;

private:
    Raster &raster_;
    bool straight_ = true;
    std::vector<std::uint8_t> run_;
};

} // namespace tallyra
