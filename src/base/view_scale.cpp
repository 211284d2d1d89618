#include "base/view_scale.h"

#include "base/floor_division.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tallyra {

ViewScale ViewScale::Level(int level)
{
    if (level < kFirstLevel || level > kLastLevel)
        throw std::out_of_range("zoom level out of range");
    return ViewScale(std::llround(std::exp2(double(level) / kLevelsPerDoubling) * double(kUnit)));
}

ViewScale ViewScale::Fit(std::int64_t pictureWidth, std::int64_t pictureHeight, std::int64_t viewWidth,
                         std::int64_t viewHeight)
{
    if (pictureWidth <= 0 && pictureHeight <= 0)
        return ViewScale();
    std::int64_t units = Largest().units_;
    // ViewLength(length) <= view exactly when length * units <= view * kUnit.
    for (auto [picture, view] : {std::pair{pictureWidth, viewWidth}, std::pair{pictureHeight, viewHeight}}) {
        if (picture > 0)
            units = std::min(units, FloorDiv(std::max<std::int64_t>(view, 0) * kUnit, picture));
    }
    return ViewScale(std::max(units, Smallest().units_));
}

ViewScale ViewScale::ZoomedIn() const
{
    for (int level = kFirstLevel; level < kLastLevel; ++level) {
        if (Level(level).units_ > units_)
            return Level(level);
    }
    return Largest();
}

ViewScale ViewScale::ZoomedOut() const
{
    for (int level = kLastLevel; level > kFirstLevel; --level) {
        if (Level(level).units_ < units_)
            return Level(level);
    }
    return Smallest();
}

IntRect ViewScale::ToView(const IntRect &picture) const
{
    if (picture.empty())
        return {};
    // Magnified, a view pixel shows the one picture pixel under its corner;
    // reduced, it averages every picture pixel its area covers.
    const auto first = [&](std::int64_t p) { return Reduces() ? ToView(p) : ViewLength(p); };
    return {first(picture.x0), first(picture.y0), ViewLength(picture.x1), ViewLength(picture.y1)};
}

IntRect ViewScale::ToPicture(const IntRect &view) const
{
    if (view.empty())
        return {};
    const auto last = [&](std::int64_t v) { return Reduces() ? FirstPictureAt(v) : ToPicture(v - 1) + 1; };
    return {ToPicture(view.x0), ToPicture(view.y0), last(view.x1), last(view.y1)};
}

std::int64_t ViewScale::Rescale(std::int64_t view, const ViewScale &from) const
{
    // Twice the coordinates, so the pixel's centre is a whole number.
    return FloorDiv((2 * view + 1) * units_, 2 * from.units_);
}

} // namespace tallyra
