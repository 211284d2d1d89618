#include "detection/search_area.h"

namespace tallyra {

SearchArea::SearchArea(const Raster &mask)
    : width_(mask.width()), height_(mask.height()), marked_(std::size_t(width_) * std::size_t(height_))
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            marked_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = mask.Pixel(x, y) != kWhite;
}

} // namespace tallyra
