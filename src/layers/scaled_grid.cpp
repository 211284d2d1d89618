#include "layers/scaled_grid.h"

#include "base/floor_division.h"

#include <algorithm>

namespace tallyra {

namespace {

void Dot(std::uint8_t *pixel, std::int64_t along)
{
    const std::uint8_t value = along % 2 == 0 ? 0 : 255;
    pixel[0] = value;
    pixel[1] = value;
    pixel[2] = value;
}

} // namespace

ScaledGrid::ScaledGrid(const GridLayer &grid, const ViewScale &scale, std::int64_t x0, std::int64_t x1)
    : grid_(grid), scale_(scale), x0_(x0), from_(std::max<std::int64_t>(x0, 0)),
      to_(std::min(x1, scale.ViewLength(grid.width()))), height_(scale.ViewLength(grid.height()))
{
    const std::int64_t spacing = grid.DrawnGridSpacing();
    if (scale.units() == ViewScale::kUnit) {
        // Pixel for pixel, as a saved file is drawn band by band: the
        // columns are the multiples of the spacing, found without a test
        // of every column.
        for (std::int64_t x = CeilDiv(from_, spacing) * spacing; x < to_; x += spacing)
            columns_.push_back(x - x0);
        return;
    }
    for (std::int64_t x = from_; x < to_; ++x) {
        if (LineAt(x, grid.width()))
            columns_.push_back(x - x0);
    }
}

bool ScaledGrid::LineAt(std::int64_t v, std::int64_t length) const
{
    // The picture lines that land on view line v are [first, last); one of
    // them must be a multiple of the spacing inside the layer.
    const std::int64_t spacing = grid_.DrawnGridSpacing();
    const std::int64_t first = scale_.FirstPictureAt(v);
    const std::int64_t last = std::min(scale_.FirstPictureAt(v + 1), length);
    return CeilDiv(first, spacing) * spacing < last;
}

void ScaledGrid::DrawRow(std::int64_t y, std::uint8_t *destination) const
{
    if (y < 0 || y >= height_ || from_ >= to_)
        return;
    if (LineAt(y, grid_.height())) {
        for (std::int64_t x = from_; x < to_; ++x)
            Dot(destination + (x - x0_) * 3, x);
    }
    // Columns are drawn after rows, so where they cross the column wins.
    for (std::int64_t offset : columns_)
        Dot(destination + offset * 3, y);
}

} // namespace tallyra
