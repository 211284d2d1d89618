#pragma once

#include "microscope_files/sample_scale.h"

#include <optional>
#include <vector>

namespace tallyra {

// The range a channel was shown through, and the range it may be widened to.
struct ShownRange {
    SampleRange range;
    SampleRange limits;
    // Integer samples, so that a range is never narrowed below one step.
    bool wholeSamples = true;
    bool automatic = true;

    friend bool operator==(const ShownRange &, const ShownRange &) = default;
};

// The ranges of the channels shown of a plane, by channel: none for a channel
// not shown or shown in its file's own colours (a palette).
using ShownRanges = std::vector<std::optional<ShownRange>>;

// The display range of each channel of a stack. A channel is shown through
// its automatic range, the plane's own, until it is narrowed or widened;
// the range so set is kept from plane to plane, so that planes compare, until
// the channel is made automatic again.
//
// Narrowing takes a tenth of the range off each end, about its centre;
// widening undoes one narrowing, at most to the limits: the full range of
// integer samples, the smallest and largest of floats.
class DisplayRanges {
public:
    explicit DisplayRanges(int channels) : set_(std::size_t(channels)) {}

    // The range set for `channel`, with the limits it was set within; none
    // for a channel beyond those counted.
    const std::optional<ShownRange> &Set(int channel) const;

    void Narrow(int channel, const ShownRange &shown);
    void Widen(int channel, const ShownRange &shown);
    void MakeAutomatic(int channel);

    // The same for each channel of `shown` that has a range: the channels of
    // the view the plane was shown in.
    void Narrow(const ShownRanges &shown);
    void Widen(const ShownRanges &shown);
    void MakeAutomatic(const ShownRanges &shown);

private:
    void Keep(int channel, const ShownRange &shown, SampleRange range);

    std::vector<std::optional<ShownRange>> set_;
};

} // namespace tallyra
