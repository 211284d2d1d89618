#include "comparison/marker_stacks.h"

#include "base/error.h"
#include "comparison/radix_sort.h"

#include <limits>

namespace tallyra {

MarkerStacks::MarkerStacks(std::span<const MarkerLine> markers)
{
    // Indices are kept in 32 bits; a count beyond that would not fit in memory anyway.
    if (markers.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error(kOutOfSystemResources);
    struct Keyed {
        MarkerLine marker;
        std::uint32_t index;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(markers.size());
    for (std::uint32_t i = 0; i < markers.size(); ++i)
        sorted.push_back({markers[i], i});
    // Stable, so that the markers of one stack keep the order of their indices.
    RadixSort<3>(sorted, [](const Keyed &k, std::size_t key) {
        return key == 0   ? OrderedKey(k.marker.y)
               : key == 1 ? OrderedKey(k.marker.x)
                          : std::uint32_t(ClassIndex(k.marker.markerClass));
    });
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
