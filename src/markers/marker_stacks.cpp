#include "markers/marker_stacks.h"

#include "base/error.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace tallyra {

namespace {

auto PlaceKey(const MarkerLine &m)
{
    return std::tuple(m.y, m.x, ClassIndex(m.markerClass));
}

} // namespace

MarkerStacks::MarkerStacks(std::span<const MarkerLine> markers)
{
    // Indices are kept in 32 bits; a count beyond that would not fit in memory anyway.
    if (markers.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("Out of system resources");
    members_.resize(markers.size());
    std::iota(members_.begin(), members_.end(), std::uint32_t(0));
    std::stable_sort(members_.begin(), members_.end(), [markers](std::uint32_t l, std::uint32_t r) {
        return PlaceKey(markers[l]) < PlaceKey(markers[r]);
    });
    for (std::uint32_t i = 0; i < members_.size(); ++i) {
        const MarkerLine &m = markers[members_[i]];
        if (tops_.empty() || !(tops_.back() == m)) {
            tops_.push_back(m);
            start_.push_back(i);
        }
    }
    start_.push_back(std::uint32_t(members_.size()));
}

} // namespace tallyra
