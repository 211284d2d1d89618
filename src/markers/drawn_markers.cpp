#include "markers/drawn_markers.h"

#include "base/floor_division.h"
#include "markers/marker_figure.h"

#include <algorithm>
#include <limits>

namespace tallyra {

namespace {

std::int32_t ToInt32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int64_t DrawnMarkers::DrawnSize(std::int32_t size, const ViewScale &scale, MarkerLook look)
{
    // Sizes typed for a moment beyond the figures' range have no pixels and
    // no hit area, as sizes of 0 or less.
    if (size <= 0 || size > MarkerFigureCache::kMaxSize)
        return 0;
    if (look == MarkerLook::Fine)
        return kFineSize;
    const std::int64_t rounded = FloorDiv(std::int64_t(size) * scale.units() + ViewScale::kUnit / 2, ViewScale::kUnit);
    return std::max(rounded, std::min<std::int64_t>(size, kSmallestDrawnSize));
}

IntRect DrawnMarkers::Box(const Marker &marker, const ViewScale &scale, MarkerLook look)
{
    return Placed(marker, DrawnSize(marker.size, scale, look), scale, look);
}

std::optional<std::size_t> DrawnMarkers::TopmostAt(std::int64_t x, std::int64_t y) const
{
    // Figures are hit by their boxes, see-through corners and all; a dot only
    // where it is drawn, so that the picture between touching dots takes the
    // click.
    std::optional<std::size_t> found;
    ForEachWithin({x, y, x + 1, y + 1}, [&](std::size_t index, const IntRect &box) {
        if (look_ == MarkerLook::Figures || MarkerFigure::InCircle(std::int32_t(box.width()), x - box.x0, y - box.y0))
            found = index;
    });
    return found;
}

std::vector<std::size_t> DrawnMarkers::Within(const IntRect &view) const
{
    std::vector<std::size_t> found;
    ForEachWithin(view, [&](std::size_t index, const IntRect &) { found.push_back(index); });
    return found;
}

IntRect DrawnMarkers::Centres(const IntRect &view) const
{
    // Every marker has the store's point size, so one drawn size tells which
    // scaled centres can reach the rectangle.
    const std::int64_t size = DrawnSize(store_.PointSize(), scale_, look_);
    if (size == 0 || view.empty())
        return {};
    // A dot lies up to half a magnified pixel right of and below its centre.
    const std::int64_t shift = look_ == MarkerLook::Fine ? scale_.ViewLength(1) / 2 + 1 : 0;
    const std::int64_t before = size - size / 2 - 1 + shift;
    const std::int64_t after = size / 2;
    return {scale_.FirstPictureAt(view.x0 - before), scale_.FirstPictureAt(view.y0 - before),
            scale_.FirstPictureAt(view.x1 + after), scale_.FirstPictureAt(view.y1 + after)};
}

bool DrawnMarkers::CoversMost(const IntRect &centres) const
{
    // Centres lie within the bounds but for a drag's grab offset; a quarter
    // of that area holds so many markers that sorting them costs more.
    // The bounds reach INT_MAX a side, so no product here may be taken
    // four times over in 64 bits.
    const std::int64_t width = std::int64_t(store_.BoundsWidth()) + 1;
    const std::int64_t height = std::int64_t(store_.BoundsHeight()) + 1;
    const IntRect inside{std::max<std::int64_t>(centres.x0, 0), std::max<std::int64_t>(centres.y0, 0),
                         std::min(centres.x1, width), std::min(centres.y1, height)};
    return !inside.empty() && inside.width() * inside.height() >= (width * height + 3) / 4;
}

std::vector<std::size_t> DrawnMarkers::Indexed(const IntRect &centres, const PlaneChoice &plane) const
{
    // A box holds its own centre, so the boxes that meet the rectangle
    // include every marker centred in it.
    return store_.Within(ToInt32(centres.x0), ToInt32(centres.y0), ToInt32(centres.x1), ToInt32(centres.y1), plane);
}

IntRect DrawnMarkers::Extent() const
{
    IntRect extent;
    for (const Marker &m : store_.Markers()) {
        const IntRect box = Box(m);
        if (box.empty())
            continue;
        extent.x1 = std::max(extent.x1, box.x1);
        extent.y1 = std::max(extent.y1, box.y1);
    }
    return extent;
}

} // namespace tallyra
