/*
 * Keeps the display ranges set by hand, one place per channel, where an empty place means
 * automatic. Narrow and Widen compute a new range about the centre of the one shown, and Keep
 * stores it.
 */
#include "stacks/display_ranges.h"

#include <algorithm>

namespace tallyra {

namespace {

// A tenth of the range off each end.
constexpr double kNarrowing = 0.8;
// The narrowest range of float samples, as a part of their limits: below it
// a range says nothing that a threshold would not.
constexpr double kFinestFloatPart = 1.0 / (1 << 20);

template <typename Change>
void EachShown(const ShownRanges &shown, Change &&change)
{
    for (std::size_t channel = 0; channel < shown.size(); ++channel)
        if (shown[channel])
            change(int(channel), *shown[channel]);
}

} // namespace

const std::optional<ShownRange> &DisplayRanges::Set(int channel) const
{
    // Static because a reference is returned; it answers for channels outside the stack.
    static const std::optional<ShownRange> kAutomatic;
    return channel >= 0 && std::size_t(channel) < set_.size() ? set_[std::size_t(channel)] : kAutomatic;
}

void DisplayRanges::MakeAutomatic(int channel)
{
    if (channel >= 0 && std::size_t(channel) < set_.size())
        set_[std::size_t(channel)].reset();
}

void DisplayRanges::Keep(int channel, const ShownRange &shown, SampleRange range)
{
    // An unchanged range is not stored, so an automatic one stays automatic when there was nothing
    // to widen.
    if (range == shown.range || channel < 0 || std::size_t(channel) >= set_.size())
        return;
    ShownRange set = shown;
    set.range = range;
    set.automatic = false;
    set_[std::size_t(channel)] = set;
}

void DisplayRanges::Narrow(int channel, const ShownRange &shown)
{
    const double finest = shown.wholeSamples ? 1 : shown.limits.width() * kFinestFloatPart;
    const double width = shown.range.width() * kNarrowing;
    // Whole samples stop at a width of 1: 1 would become 0.8 and is refused. The second test also
    // catches a width of 0 or NaN.
    if (width < finest || !(width > 0))
        return;
    const double centre = (shown.range.low + shown.range.high) / 2;
    Keep(channel, shown, {centre - width / 2, centre + width / 2});
}

// Never beyond the limits, nor narrowing an end that lies beyond them.
void DisplayRanges::Widen(int channel, const ShownRange &shown)
{
    // Dividing by the same factor undoes a narrowing: 25.5–229.5 goes back to 0–255. At a limit
    // only the other end moves: 0–100 within 0–255 becomes 0–112.5.
    const double half = shown.range.width() / kNarrowing / 2;
    const double centre = (shown.range.low + shown.range.high) / 2;
    Keep(channel, shown,
         {std::min(shown.range.low, std::max(centre - half, shown.limits.low)),
          std::max(shown.range.high, std::min(centre + half, shown.limits.high))});
}

void DisplayRanges::Narrow(const ShownRanges &shown)
{
    EachShown(shown, [this](int channel, const ShownRange &range) { Narrow(channel, range); });
}

void DisplayRanges::Widen(const ShownRanges &shown)
{
    EachShown(shown, [this](int channel, const ShownRange &range) { Widen(channel, range); });
}

void DisplayRanges::MakeAutomatic(const ShownRanges &shown)
{
    EachShown(shown, [this](int channel, const ShownRange &) { MakeAutomatic(channel); });
}

} // namespace tallyra
