/*
 * Shows one plane of a picture stack and words the read-outs about it. Step, MoveTo, NextChannels
 * and the range methods only change what is asked for; Show then reads the plane and keeps in
 * shown_ the ranges it was drawn with. Narrowing, widening, HasRanges and RangeNote start from
 * shown_, so they speak of the last picture shown, while PlaceNote and SampleText use the current
 * plane and channels at once.
 */
#include "session/shown_stack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace tallyra {

namespace {

// The largest value of samples of 8 bits: pictures of no more show as stored.
constexpr double kEightBitHighest = 255;

// Puts `between` before a part only once there is text, so a single part comes back without a
// separator and no parts give an empty string.
std::string Joined(const std::vector<std::string> &parts, const char *between)
{
    std::string joined;
    for (const std::string &part : parts)
        joined += (joined.empty() ? "" : between) + part;
    return joined;
}

// A sample as stored, or a range's end: whole samples whole, others to six
// significant digits.
std::string SampleNumber(double value, bool floats)
{
    // snprintf returns the length the text needs, which is then used as the string's length, so
    // the text must stay under 32 characters. "%.6g" needs 13 at most, as in -1.23457e+308.
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), floats ? "%.6g" : "%.0f", value);
    return std::string(text.data(), std::size_t(length));
}

std::string Place(const char *axis, int at, int count)
{
    return std::string(axis) + " " + std::to_string(at + 1) + " / " + std::to_string(count);
}

} // namespace

// ranges_ is sized by the channels of the opened stack, so stack_ has to be declared, and thus
// opened, before it.
ShownStack::ShownStack(const std::string &path) : stack_(path), ranges_(stack_.shape().c) {}

Raster ShownStack::Show(Raster recycled)
{
    ShownPlane shown = stack_.Show(plane_, view_, ranges_, DepthScaling::Stretch, std::move(recycled));
    // Reached only when the read succeeded: if it raises, shown_ still holds the ranges of the
    // picture shown before.
    shown_ = std::move(shown.ranges);
    return std::move(shown.pixels);
}

bool ShownStack::Step(PlaneAxis axis, int step)
{
    PlanePosition next = plane_;
    int &along = axis == PlaneAxis::Z ? next.z : next.t;
    const int count = axis == PlaneAxis::Z ? shape().z : shape().t;
    // Compares `step` with the room on either side instead of adding first, so a huge step can't
    // overflow. On plane index 2 of 5, steps from -2 to 2 pass and 3 is refused.
    if (step < -along || step >= count - along)
        return false;
    along += step;
    plane_ = next;
    return true;
}

void ShownStack::MoveTo(PlanePosition plane)
{
    // std::clamp needs its lower bound not above its upper, so this counts on the stack having at
    // least one plane along each axis.
    plane_ = {std::clamp(plane.z, 0, shape().z - 1), std::clamp(plane.t, 0, shape().t - 1)};
}

bool ShownStack::NextChannels()
{
    if (shape().c <= 1)
        return false;
    view_ = view_.Next(shape().c);
    return true;
}

// Copies the set range of each channel, runs `change` and compares. It answers by the outcome, so
// a narrowing refused as too fine, or a channel already automatic, gives false.
template <typename Change>
bool ShownStack::ChangeRanges(Change change)
{
    std::vector<std::optional<ShownRange>> before;
    before.reserve(std::size_t(shape().c));
    for (int channel = 0; channel < shape().c; ++channel)
        before.push_back(ranges_.Set(channel));
    change();
    for (int channel = 0; channel < shape().c; ++channel)
        if (!(ranges_.Set(channel) == before[std::size_t(channel)]))
            return true;
    return false;
}

// Works from the range last shown, not from the one last set. A second call without a Show between
// them arrives at the same range again and returns false.
bool ShownStack::NarrowRanges()
{
    return ChangeRanges([this] { ranges_.Narrow(shown_); });
}

bool ShownStack::WidenRanges()
{
    return ChangeRanges([this] { ranges_.Widen(shown_); });
}

bool ShownStack::MakeRangesAutomatic()
{
    return ChangeRanges([this] { ranges_.MakeAutomatic(shown_); });
}

bool ShownStack::HasRanges() const
{
    for (const std::optional<ShownRange> &range : shown_)
        if (range)
            return true;
    return false;
}

std::string ShownStack::PlaceNote() const
{
    const StackShape &s = shape();
    std::vector<std::string> parts;
    if (s.z > 1)
        parts.push_back(Place("z", plane_.z, s.z));
    if (s.c > 1)
        parts.push_back(view_.composite() ? "composite of " + std::to_string(s.c) + " channels"
                                          : Place("c", view_.channel(), s.c));
    if (s.t > 1)
        parts.push_back(Place("t", plane_.t, s.t));
    return Joined(parts, " · ");
}

std::string ShownStack::RangeNote() const
{
    std::vector<std::string> parts;
    // Channels without a range are passed over but still counted, so the second channel shown
    // alone reads "c2 …" in a stack of several.
    for (std::size_t channel = 0; channel < shown_.size(); ++channel) {
        const std::optional<ShownRange> &shown = shown_[channel];
        if (!shown)
            continue;
        std::string part;
        if (shape().c > 1)
            part.append("c").append(std::to_string(channel + 1)).append(" ");
        // The ends of a narrowed range of whole samples lie between them.
        part += SampleNumber(shown->range.low, true) + "–" + SampleNumber(shown->range.high, true);
        if (shown->automatic)
            part += " (automatic)";
        parts.push_back(part);
    }
    return "display range " + Joined(parts, ", ");
}

// Judged by the last picture shown. A range must be of whole samples, reach no higher than 255 and
// be automatic, since a range set by hand changes how the samples look; a channel without a range
// does not count against it.
bool ShownStack::SamplesShownAsStored() const
{
    if (shape().c > 1)
        return false;
    for (const std::optional<ShownRange> &range : shown_)
        if (range && (!range->wholeSamples || range->limits.high > kEightBitHighest || !range->automatic))
            return false;
    return true;
}

std::optional<std::string> ShownStack::SampleText(int x, int y)
{
    // Asked first, so that no samples are read where the picture already tells them.
    if (SamplesShownAsStored())
        return std::nullopt;
    std::vector<std::string> channels;
    for (int channel = 0; channel < shape().c; ++channel) {
        if (!view_.Shows(channel))
            continue;
        const std::optional<PixelSamples> samples = stack_.SamplesAt(plane_, channel, x, y);
        // One channel without samples at (x, y) leaves the whole text out, rather than a list that
        // lacks a channel.
        if (!samples)
            return std::nullopt;
        std::vector<std::string> values;
        values.reserve(std::size_t(samples->count));
        for (int i = 0; i < samples->count; ++i)
            values.push_back(SampleNumber(samples->values[std::size_t(i)], samples->floats));
        channels.push_back(Joined(values, "/"));
    }
    return Joined(channels, ", ");
}

} // namespace tallyra
