#include "render/row_source.h"

#include <cstring>

namespace tallyra {

void RasterRows::ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const
{
    const std::size_t bytes = std::size_t(raster_.width()) * 3;
    for (int i = 0; i < rowCount; ++i)
        std::memcpy(rgb + std::size_t(i) * stride, raster_.Row(firstRow + i), bytes);
}

} // namespace tallyra
