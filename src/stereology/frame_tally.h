#pragma once

#include "markers/marker_line.h"
#include "stereology/counting_frame.h"
#include "stereology/field_tally.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tallyra {

// Counts markers by the counting frames of the grid's fields: a field's
// counts are the markers that its frame counts (Q-, by class), the rule of
// CountingFrame. Markers are placed as the import places them, centres
// clamped to 0 ... width and 0 ... height. The fields are FieldTally's, with
// its limit on their number.
class FrameTally {
public:
    FrameTally(const CountingFrame &frame, std::int64_t width, std::int64_t height,
               std::span<const MarkerLine> markers);

    // Every field in reading order, the empty ones included, its counts the
    // frame's.
    void ForEachField(const std::function<void(const GridField &)> &onField) const;

private:
    struct Counted {
        std::uint64_t field;
        MarkerClass markerClass;
    };

    FieldTally fields_;
    std::vector<Counted> counted_; // ordered by field
};

} // namespace tallyra
