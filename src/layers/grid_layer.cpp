#include "layers/grid_layer.h"

#include <algorithm>

namespace tallyra {

namespace {

constexpr Rgb Dot(int along) { return along % 2 == 0 ? kBlack : kWhite; }

} // namespace

GridLayer::GridLayer(int width, int height, int spacing) : width_(width), height_(height), spacing_(spacing) {}

Rgb GridLayer::Pixel(int x, int y) const
{
    if (x % spacing_ == 0)
        return Dot(y);
    if (y % spacing_ == 0)
        return Dot(x);
    return kGrey;
}

void GridLayer::DrawRow(int y, int x0, int x1, std::uint8_t *destination) const
{
    // 64-bit, because a typed spacing may be as large as INT_MAX and the
    // next column past the region then lies beyond any int.
    const std::int64_t from = std::max(x0, 0);
    const std::int64_t to = std::min(x1, width_);
    if (y < 0 || y >= height_ || from >= to)
        return;
    std::uint8_t *onLayer = destination + (from - x0) * 3;
    if (y % spacing_ == 0) {
        for (std::int64_t x = from; x < to; ++x)
            StorePixel(onLayer + (x - from) * 3, Dot(int(x)));
    }
    // Columns are painted after rows, so where they cross the column wins.
    const Rgb column = Dot(y);
    for (std::int64_t x = (from + spacing_ - 1) / spacing_ * spacing_; x < to; x += spacing_)
        StorePixel(onLayer + (x - from) * 3, column);
}

bool GridLayer::ApplyToggledSpacing(int value)
{
    if (value <= 0 || value == spacing_)
        return false;
    spacing_ = value;
    return true;
}

bool GridLayer::ApplyEditedSpacing(int value)
{
    if (value <= 0)
        return false;
    const bool changed = value != spacing_;
    spacing_ = value;
    return changed;
}

void GridLayer::FitPicture(int width, int height, int value)
{
    // Erasing before or after the resize and redrawing leave the grid of the
    // new spacing at the new size in every case, so only the outcome is kept.
    width_ = width;
    height_ = height;
    if (value > 0)
        spacing_ = value;
}

} // namespace tallyra
