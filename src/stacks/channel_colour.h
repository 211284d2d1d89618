#pragma once

#include "base/rgb.h"
#include "microscope_files/sample_converter.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tallyra {

// The colours a channel's 8-bit values show as: a table of 256, as ImageJ's
// lookup tables are.
class ChannelColour {
public:
    using Table = GreyColours;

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
    const Table &table() const { return table_; }
    // Each value v as (v, v, v).
    bool grey() const { return grey_; }
    // Which of red, green and blue show the value, where each shows it or
    // 0: the tables of green, magenta and the like.
    const std::optional<std::array<bool, 3>> &components() const { return components_; }
    // The colour of 255, which names the table.
    Rgb brightest() const { return table_.back(); }

    friend bool operator==(const ChannelColour &a, const ChannelColour &b) { return a.table_ == b.table_; }

private:
    Table table_;
    bool grey_ = true;
    std::optional<std::array<bool, 3>> components_;
};

} // namespace tallyra
