#include "stacks/channel_mixer.h"

#include <algorithm>

namespace tallyra {

namespace {

constexpr int kWhite = 255;

std::uint8_t Sum(std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::min(kWhite, int(a) + int(b))); }

} // namespace

void ChannelMixer::Next(const ChannelColour &colour, bool ownColours)
{
    first_ = !started_;
    started_ = true;
    colour_ = &colour;
    ownColours_ = ownColours;
}

std::uint8_t *ChannelMixer::Start(std::uint32_t y, std::uint32_t x, std::uint32_t count)
{
    if (first_)
        return raster_.Row(int(y)) + std::size_t(x) * 3;
    run_.resize(std::size_t(count) * 3);
    return run_.data();
}

void ChannelMixer::Finish(std::uint32_t y, std::uint32_t x, std::uint32_t count, int first, int components)
{
    std::uint8_t *row = raster_.Row(int(y)) + std::size_t(x) * 3;
    const ChannelColour &colour = *colour_;
    if (first_) {
        // A grey value written is the same in all three components.
        if (!ownColours_ && !colour.grey())
            for (std::uint32_t i = 0; i < count; ++i)
                StorePixel(row + std::size_t(i) * 3, colour[row[std::size_t(i) * 3]]);
        return;
    }
    if (ownColours_) {
        for (std::uint32_t i = 0; i < count; ++i)
            for (int k = first; k < first + components; ++k)
                row[std::size_t(i) * 3 + std::size_t(k)] =
                    Sum(row[std::size_t(i) * 3 + std::size_t(k)], run_[std::size_t(i) * 3 + std::size_t(k)]);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t *pixel = row + std::size_t(i) * 3;
        const Rgb added = colour[run_[std::size_t(i) * 3]];
        pixel[0] = Sum(pixel[0], added.r);
        pixel[1] = Sum(pixel[1], added.g);
        pixel[2] = Sum(pixel[2], added.b);
    }
}

} // namespace tallyra
