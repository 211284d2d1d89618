#include "picture_files/bit_field_channel.h"

#include <bit>

namespace tallyra {

namespace {

unsigned Widen(unsigned value, int bits)
{
    unsigned result = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        result |= shift >= 0 ? value << shift : value >> -shift;
    return result & 0xFF;
}

} // namespace

BitFieldChannel::BitFieldChannel(std::uint32_t mask) : mask_(mask)
{
    if (mask == 0)
        return;
    shift_ = std::countr_zero(mask);
    bits_ = std::bit_width(mask >> shift_);
    if (bits_ <= 8) {
        for (unsigned value = 0; value < (1u << bits_); ++value)
            widened_[value] = std::uint8_t(Widen(value, bits_));
    }
}

} // namespace tallyra
