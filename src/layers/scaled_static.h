#pragma once

#include "base/raster.h"
#include "base/view_scale.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// The static layer as the view shows it at a scale, row by row, for a band of
// view columns: scaled with the photo, each view pixel takes the static pixel
// of the photo pixel it shows (ViewScale::ToPicture), keyed by white.
class ScaledStatic {
public:
    // View columns [x0, x1), all on the picture.
    ScaledStatic(const Raster &layer, const ViewScale &scale, std::int64_t x0, std::int64_t x1);

    // Draws the static pixels of view row y, on the picture, onto
    // `destination`, which points at the pixel under column x0.
    void DrawRow(std::int64_t y, std::uint8_t *destination);

private:
    const Raster &layer_;
    ViewScale scale_;
    std::int64_t x0_;
    std::int64_t x1_;
    // Below or above 100 %, the source byte of each view column and one
    // scaled row to key.
    std::vector<std::size_t> columns_;
    std::vector<std::uint8_t> row_;
};

} // namespace tallyra
