#include "base/raster.h"

#include "base/error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tallyra {

Raster::Raster(int width, int height, Rgb fill)
{
    if (width < 0 || height < 0)
        throw Error(kOutOfSystemResources);
    const std::size_t stride = StrideFor(width);
    if (height != 0 && stride > std::numeric_limits<std::ptrdiff_t>::max() / std::size_t(height))
        throw Error(kOutOfSystemResources);
    data_ = AllocatePixels(stride * std::size_t(height));
    width_ = width;
    height_ = height;
    stride_ = stride;
    // The buffer comes zeroed, which is black already.
    if (fill != kBlack)
        Fill(fill);
}

void Raster::Fill(Rgb c) { FillRect(0, 0, width_, height_, c); }

void Raster::FillRect(int x0, int y0, int x1, int y1, Rgb c)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y)
        FillRow(Row(y) + std::size_t(x0) * 3, x1 - x0, c);
}

void FillRow(std::uint8_t *row, int count, Rgb c)
{
    if (c.r == c.g && c.g == c.b) {
        std::memset(row, c.r, std::size_t(count) * 3);
        return;
    }
    for (int i = 0; i < count; ++i)
        StorePixel(row + std::size_t(i) * 3, c);
}

void Raster::DrawHLine(int x0, int x1, int y, Rgb c) { FillRect(x0, y, x1, y + 1, c); }

void Raster::DrawVLine(int x, int y0, int y1, Rgb c) { FillRect(x, y0, x + 1, y1, c); }

void Raster::Resize(int width, int height, Rgb fill)
{
    if (width == width_ && height == height_)
        return;
    Raster resized(width, height, fill);
    const int rows = std::min(height, height_);
    const std::size_t bytes = std::size_t(std::min(width, width_)) * 3;
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.Row(y), Row(y), bytes);
    *this = std::move(resized);
}

void Raster::Invert()
{
    const std::size_t bytes = std::size_t(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t *row = Row(y);
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = std::uint8_t(255 - row[i]);
    }
}

void CopyRowKeyed(std::uint8_t *destination, const std::uint8_t *source, int count, Rgb key)
{
    for (int i = 0; i < count; ++i, source += 3, destination += 3) {
        if (source[0] == key.r && source[1] == key.g && source[2] == key.b)
            continue;
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
    }
}

void DrawKeyed(Raster &destination, int x, int y, const Raster &source, Rgb key)
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min<long long>(destination.width(), static_cast<long long>(x) + source.width());
    const int y1 = std::min<long long>(destination.height(), static_cast<long long>(y) + source.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int row = y0; row < y1; ++row)
        CopyRowKeyed(destination.Row(row) + std::size_t(x0) * 3, source.Row(row - y) + std::size_t(x0 - x) * 3, x1 - x0,
                     key);
}

} // namespace tallyra
