#include "render/drawn_proposals.h"

#include "base/floor_division.h"
#include "markers/marker_figure.h"

#include <algorithm>
#include <cmath>

namespace tallyra {

std::int64_t DrawnProposals::RingSize(double diameter, const ViewScale &scale)
{
    const auto rounded = std::int64_t(std::llround(diameter * scale.Factor()));
    return std::clamp<std::int64_t>(rounded, kSmallestRing, MarkerFigureCache::kMaxSize);
}

std::int64_t DrawnProposals::CrossSize(std::int64_t ringSize) { return std::max(kSmallestCross, ringSize / 2); }

IntRect DrawnProposals::Placed(std::int32_t x, std::int32_t y, std::int64_t size, const ViewScale &scale)
{
    const std::int64_t left = scale.ToView(x) - size / 2;
    const std::int64_t top = scale.ToView(y) - size / 2;
    return {left, top, left + size, top + size};
}

IntRect DrawnProposals::Box(std::uint32_t id) const
{
    const ProposedPlace &place = book_.At(id);
    const std::int64_t ring = RingSize(place.diameter, scale_);
    switch (book_.LookOf(id)) {
    case ProposalLook::Ring:
        return Placed(place.line.x, place.line.y, ring, scale_);
    case ProposalLook::Cross:
        return Placed(place.line.x, place.line.y, CrossSize(ring), scale_);
    case ProposalLook::Hidden:
        break;
    }
    return {};
}

std::optional<std::uint32_t> DrawnProposals::RingAt(std::int64_t x, std::int64_t y) const
{
    std::optional<std::uint32_t> found;
    std::int64_t nearest = 0;
    ForEachWithin({x, y, x + 1, y + 1}, [&](std::uint32_t id, ProposalLook look, const IntRect &box) {
        if (look != ProposalLook::Ring || !MarkerFigure::InCircle(std::int32_t(box.width()), x - box.x0, y - box.y0))
            return;
        const std::int64_t distance = FromCentre(box, x, y);
        if (!found || distance < nearest) {
            found = id;
            nearest = distance;
        }
    });
    return found;
}

IntRect DrawnProposals::Centres(const IntRect &view) const
{
    if (view.empty() || book_.size() == 0)
        return {};
    const std::int64_t size = RingSize(book_.LargestDiameter(), scale_);
    const std::int64_t before = size - size / 2 - 1;
    const std::int64_t after = size / 2;
    return {scale_.FirstPictureAt(view.x0 - before), scale_.FirstPictureAt(view.y0 - before),
            scale_.FirstPictureAt(view.x1 + after), scale_.FirstPictureAt(view.y1 + after)};
}

} // namespace tallyra
