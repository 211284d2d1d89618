#pragma once

#include "base/raster.h"
#include "base/view_scale.h"

#include <array>
#include <cstddef>
#include <memory>

namespace tallyra {

// The photo halved again and again by 2x2 area averaging, for the view below
// 100 %: level n is the photo at 1/2^n, ceil(width / 2^n) by
// ceil(height / 2^n), each pixel the mean of the photo pixels it covers (to
// a rounding per level), also in the last column and row, which cover less.
// A level is made on first request from the level above it (made first if
// missing) and kept: a view that stays above 1/2 costs nothing, and all
// levels together take about a third of the photo's bytes.
class PhotoPyramid {
public:
    // The level of the smallest zoom.
    static constexpr int kDeepestLevel = -ViewScale::kFirstLevel / ViewScale::kLevelsPerDoubling;

    // Level `level` of `photo`, 1 ... kDeepestLevel (else std::out_of_range),
    // made with the levels above it if missing. `photo` must be the photo
    // that the levels already held were made from. Making one level leaves
    // the others where they are.
    const Raster &Level(const Raster &photo, int level);
    // For a new photo.
    void Clear();
    // Follows the photo's inversion. Inverted levels can differ by one from
    // levels made from the inverted photo where four pixels average to an
    // exact half, which no eye sees, and inverting twice restores them.
    void Invert();

    bool Has(int level) const { return levels_[std::size_t(level)] != nullptr; }
    std::size_t Bytes() const;

private:
    // Index 0, the photo itself, stays empty.
    std::array<std::unique_ptr<Raster>, kDeepestLevel + 1> levels_;
};

} // namespace tallyra
