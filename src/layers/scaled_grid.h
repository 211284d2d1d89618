#pragma once

#include "base/view_scale.h"
#include "layers/grid_layer.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// The grid as the view draws it at a scale, row by row, for a band of view
// columns. Each grid line stays one screen pixel wide at its scaled place:
// the row at a picture y that is a multiple of the spacing lies on view row
// ToView(y), drawn only where y < height, across the scaled layer; columns
// likewise. Dots alternate with the parity of the view coordinate along the
// line and columns decide where lines cross, so at 100 % this is exactly the
// GridLayer. Far out, grid lines closer than a screen pixel share one.
class ScaledGrid {
public:
    // View columns [x0, x1).
    ScaledGrid(const GridLayer &grid, const ViewScale &scale, std::int64_t x0, std::int64_t x1);

    // Draws the grid pixels of view row y onto `destination`, which points
    // at the pixel under column x0.
    void DrawRow(std::int64_t y, std::uint8_t *destination) const;

private:
    // Whether a grid line of the layer's `length` lies on view line v.
    bool LineAt(std::int64_t v, std::int64_t length) const;

    const GridLayer &grid_;
    ViewScale scale_;
    std::int64_t x0_;
    // The part of [x0, x1) on the scaled layer.
    std::int64_t from_;
    std::int64_t to_;
    std::int64_t height_;
    // Offsets from x0 of the view columns that hold a grid column.
    std::vector<std::int64_t> columns_;
};

} // namespace tallyra
