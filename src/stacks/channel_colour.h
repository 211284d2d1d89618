#pragma once

#include "base/rgb.h"

#include <array>
#include <cstdint>

namespace tallyra {

// The colours a channel's 8-bit values show as: a table of 256, as ImageJ's
// lookup tables are.
class ChannelColour {
public:
    using Table = std::array<Rgb, 256>;

    // Each value v as (v, v, v).
    ChannelColour();
    explicit ChannelColour(const Table &table);
    // 0 onto black and 255 onto `colour`, in proportion, as ImageJ makes a
    // table of one colour.
    static ChannelColour Of(Rgb colour);
    // The colour of channel `channel` (from 0) of `channels` where the file
    // gives none: grey for a lone channel, else green, magenta, cyan and
    // yellow, then red, blue and grey, and round again.
    static ChannelColour Default(int channel, int channels);

    const Rgb &operator[](std::uint8_t value) const { return table_[value]; }
    // Each value v as (v, v, v).
    bool grey() const { return grey_; }
    // The colour of 255, which names the table.
    Rgb brightest() const { return table_.back(); }

    friend bool operator==(const ChannelColour &a, const ChannelColour &b) { return a.table_ == b.table_; }

private:
    Table table_;
    bool grey_ = true;
};

} // namespace tallyra
