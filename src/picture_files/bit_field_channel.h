#pragma once

#include <array>
#include <cstdint>

namespace tallyra {

// One colour channel of a bit-field pixel, widened to 8 bits. Channels of
// fewer bits repeat their bits downward, so that the largest value gives 255;
// wider channels keep their top 8 bits. An empty mask gives 0.
class BitFieldChannel {
public:
    explicit BitFieldChannel(std::uint32_t mask);

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        return bits_ > 8 ? std::uint8_t(value >> (bits_ - 8)) : widened_[value];
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    int bits_ = 0;
    std::array<std::uint8_t, 256> widened_{};
};

} // namespace tallyra
