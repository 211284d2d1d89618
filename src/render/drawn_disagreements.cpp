#include "render/drawn_disagreements.h"

#include "markers/drawn_markers.h"
#include "render/drawn_proposals.h"

#include <algorithm>
#include <cmath>

namespace tallyra {

KeyedPlace RingAround(std::span<const MarkerLine> places, std::int32_t pointSize)
{
    if (places.empty())
        return {};
    const auto [left, right] =
        std::minmax_element(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
    const auto [top, bottom] =
        std::minmax_element(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.y < b.y; });
    double span = 0;
    for (const MarkerLine &a : places)
        for (const MarkerLine &b : places)
            span = std::max(span, std::hypot(double(a.x) - b.x, double(a.y) - b.y));
    const auto middle = [](std::int32_t low, std::int32_t high) {
        return std::int32_t(std::floor((double(low) + double(high)) / 2));
    };
    return {middle(left->x, right->x), middle(top->y, bottom->y), span + double(pointSize)};
}

std::optional<Disagreement> DisagreementAt(std::span<const Disagreement> disagreements, std::int32_t pointSize,
                                           const ViewScale &scale, std::int64_t x, std::int64_t y)
{
    const std::int64_t size = std::max(DrawnMarkers::DrawnSize(pointSize, scale), DrawnProposals::kSmallestRing);
    std::optional<Disagreement> found;
    std::int64_t nearest = 0;
    for (const Disagreement &d : disagreements) {
        const IntRect box = DrawnProposals::Placed(d.x, d.y, size, scale);
        if (!box.Contains(x, y))
            continue;
        // As the rings are hit.
        const std::int64_t distance = DrawnProposals::FromCentre(box, x, y);
        if (!found || distance < nearest) {
            found = d;
            nearest = distance;
        }
    }
    return found;
}

} // namespace tallyra
