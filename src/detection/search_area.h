#pragma once

#include "base/raster.h"

#include <cstddef>
#include <vector>

namespace tallyra {

// Where objects are looked for: the marked pixels of a mask bitmap, every
// pixel that is not white, as Tallyra's masks hold markers on white. Kept as
// one bit a pixel, so that the mask's own pixels can go before the photo's
// are read.
class SearchArea {
public:
    explicit SearchArea(const Raster &mask);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return marked_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }

private:
    int width_;
    int height_;
    std::vector<bool> marked_;
};

} // namespace tallyra
