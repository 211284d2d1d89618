#pragma once

#include "base/view_scale.h"
#include "layers/area_taps.h"
#include "layers/layer_stack.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tallyra {

// The photo as the view shows it at a scale, row by row, for a band of view
// columns. Above 100 % each photo pixel becomes a crisp block (pixel
// replication). Below it each view pixel is the area average of the photo
// under it, so fine textures do not shimmer: taken from the pyramid level at
// or just above the scale, then averaged over the remaining factor of at most
// 2 with exact overlap weights, first down the column, then along the row.
// At a power of two, and at 100 %, the level's rows are copied as they are.
class ScaledPhoto {
public:
    // View columns [x0, x1), all on the picture. Makes the pyramid level that
    // the scale needs if it is missing.
    ScaledPhoto(const LayerStack &layers, const ViewScale &scale, std::int64_t x0, std::int64_t x1);

    // Writes the photo's pixels of view row y, on the picture, to
    // `destination`, which points at the pixel under column x0.
    void DrawRow(std::int64_t y, std::uint8_t *destination);

private:
    // A view column's three taps, as an offset into the column sums.
    struct ColumnTaps {
        std::uint32_t offset;
        std::array<float, AreaTaps::kMaxTaps> weights;
    };
    // Zero-weight taps past the last column, and the spare lane of the last
    // pixel's vector, read zeros there.
    static constexpr std::size_t kSumsPadding = AreaTaps::kMaxTaps * 3 + 1;

    void DrawAveragedRow(std::int64_t y, std::uint8_t *destination);

    ViewScale scale_;
    int level_ = 0;
    const Raster &source_;
    std::int64_t x0_;
    std::int64_t x1_;
    std::int64_t pictureHeight_;
    // Replicated: the source byte offset of each view column.
    std::vector<std::size_t> replicated_;
    // Averaged: the first level column used, the taps of each view column,
    // and one row of weighted column sums (with room past the end for the
    // zero-weight taps).
    std::int64_t firstColumn_ = 0;
    std::vector<ColumnTaps> columns_;
    std::vector<float> sums_;
};

} // namespace tallyra
