#include "markers/drawn_markers.h"

#include "base/floor_division.h"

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

std::int64_t DrawnMarkers::DrawnSize(std::int32_t size, const ViewScale &scale)
{
    if (size <= 0)
        return 0;
    const std::int64_t rounded = FloorDiv(std::int64_t(size) * scale.units() + ViewScale::kUnit / 2, ViewScale::kUnit);
    return std::max(rounded, std::min<std::int64_t>(size, kSmallestDrawnSize));
}

IntRect DrawnMarkers::Box(const Marker &marker, const ViewScale &scale)
{
    const std::int64_t size = DrawnSize(marker.size, scale);
    const std::int64_t left = scale.ToView(marker.CentreX()) - size / 2;
    const std::int64_t top = scale.ToView(marker.CentreY()) - size / 2;
    return {left, top, left + size, top + size};
}

std::optional<std::size_t> DrawnMarkers::TopmostAt(std::int64_t x, std::int64_t y) const
{
    const std::vector<std::size_t> found = Within({x, y, x + 1, y + 1});
    if (found.empty())
        return std::nullopt;
    return found.back();
}

std::vector<std::size_t> DrawnMarkers::Within(const IntRect &view) const
{
    // Every marker has the store's point size, so one drawn size tells which
    // scaled centres can reach the rectangle; the store's index then finds
    // the markers whose boxes hold such a centre.
    const std::int64_t size = DrawnSize(store_.PointSize(), scale_);
    if (size == 0 || view.empty())
        return {};
    const std::int64_t before = size - size / 2 - 1;
    const std::int64_t after = size / 2;
    std::vector<std::size_t> found =
        store_.Within(ToInt32(scale_.FirstPictureAt(view.x0 - before)), ToInt32(scale_.FirstPictureAt(view.y0 - before)),
                      ToInt32(scale_.FirstPictureAt(view.x1 + after)), ToInt32(scale_.FirstPictureAt(view.y1 + after)));
    std::erase_if(found, [&](std::size_t index) { return !Box(store_.At(index)).Meets(view); });
    return found;
}

IntRect DrawnMarkers::Extent() const
{
    IntRect extent;
    for (const Marker &m : store_.Markers()) {
        if (m.size <= 0)
            continue;
        const IntRect box = Box(m);
        extent.x1 = std::max(extent.x1, box.x1);
        extent.y1 = std::max(extent.y1, box.y1);
    }
    return extent;
}

} // namespace tallyra
