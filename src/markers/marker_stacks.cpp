#include "markers/marker_stacks.h"

#include "base/error.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tallyra {

MarkerStacks::MarkerStacks(std::span<const MarkerLine> markers)
{
    // Indices are kept in 32 bits; a count beyond that would not fit in memory anyway.
    if (markers.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("Out of system resources");
    struct Keyed {
        MarkerLine marker;
        std::uint32_t index;

        auto Key() const { return std::tuple(marker.y, marker.x, ClassIndex(marker.markerClass), index); }
    };
    std::vector<Keyed> sorted;
    sorted.reserve(markers.size());
    for (std::uint32_t i = 0; i < markers.size(); ++i)
        sorted.push_back({markers[i], i});
    std::sort(sorted.begin(), sorted.end(), [](const Keyed &l, const Keyed &r) { return l.Key() < r.Key(); });
    members_.reserve(markers.size());
    for (const Keyed &k : sorted) {
        if (tops_.empty() || !(tops_.back() == k.marker)) {
            tops_.push_back(k.marker);
            start_.push_back(std::uint32_t(members_.size()));
        }
        members_.push_back(k.index);
    }
    start_.push_back(std::uint32_t(members_.size()));
}

} // namespace tallyra
