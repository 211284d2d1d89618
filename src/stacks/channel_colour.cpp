/*
 * Builds the 256-entry colour tables of channels and works out once, at construction, whether a
 * table is plain grey and which components simply carry the value.
 */
#include "stacks/channel_colour.h"

namespace tallyra {

namespace {

constexpr int kLargest = 255;

ChannelColour::Table Ramp(Rgb colour)
{
    ChannelColour::Table table;
    // Integer division rounds down, while 255 gives the colour exactly: a component of 200 shows
    // value 128 as 100.
    for (int value = 0; value <= kLargest; ++value)
        table[std::size_t(value)] = {std::uint8_t(value * colour.r / kLargest),
                                     std::uint8_t(value * colour.g / kLargest),
                                     std::uint8_t(value * colour.b / kLargest)};
    return table;
}

constexpr std::array<Rgb, 7> kDefaultColours{{
    {0, 255, 0},     // green
    {255, 0, 255},   // magenta
    {0, 255, 255},   // cyan
    {255, 255, 0},   // yellow
    {255, 0, 0},     // red
    {0, 0, 255},     // blue
    {255, 255, 255}, // grey
}};

// The entry of 255 decides whether a component is shown; each of the 256 entries must then equal
// its value, or 0. Green gives {false, true, false}, but a ramp to 200 gives nothing, as its 255
// shows as 200.
std::optional<std::array<bool, 3>> Components(const ChannelColour::Table &table)
{
    std::array<bool, 3> shown{};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto part = [&](std::size_t value) {
            const Rgb &c = table[value];
            return k == 0 ? c.r : k == 1 ? c.g : c.b;
        };
        shown[k] = part(kLargest) != 0;
        for (std::size_t value = 0; value <= kLargest; ++value)
            if (part(value) != (shown[k] ? value : 0))
                return std::nullopt;
    }
    return shown;
}

} // namespace

ChannelColour::ChannelColour() : ChannelColour(Ramp(kWhite)) {}

ChannelColour::ChannelColour(const Table &table)
    : table_(table), grey_(table == Ramp(kWhite)), components_(Components(table))
{}

ChannelColour ChannelColour::Of(Rgb colour) { return ChannelColour(Ramp(colour)); }

ChannelColour ChannelColour::Default(int channel, int channels)
{
    if (channels <= 1)
        return ChannelColour();
    // Goes round after seven colours, so channel 7 is green again.
    return Of(kDefaultColours[std::size_t(channel) % kDefaultColours.size()]);
}

} // namespace tallyra
