#pragma once

#include "base/pixel_buffer.h"
#include "base/rgb.h"

#include <cstddef>
#include <cstdint>

namespace tallyra {

// A 24-bit picture: rows top first, pixels as red, green, blue bytes. Rows are
// padded to a multiple of 4 bytes so that a row can be handed to a toolkit
// image without copying.
class Raster {
public:
    Raster() = default;
    // Raises kOutOfSystemResources when the pixels cannot be allocated.
    Raster(int width, int height, Rgb fill = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return stride_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    std::uint8_t *Row(int y) { return data_.data() + std::size_t(y) * stride_; }
    const std::uint8_t *Row(int y) const { return data_.data() + std::size_t(y) * stride_; }

    Rgb Pixel(int x, int y) const
    {
        const std::uint8_t *p = Row(y) + std::size_t(x) * 3;
        return {p[0], p[1], p[2]};
    }
    void SetPixel(int x, int y, Rgb c) { StorePixel(Row(y) + std::size_t(x) * 3, c); }

    void Fill(Rgb c);
    // Fills x0 <= x < x1, y0 <= y < y1, clipped to the raster.
    void FillRect(int x0, int y0, int x1, int y1, Rgb c);
    // One-pixel lines that include their start and exclude their end point,
    // clipped to the raster.
    void DrawHLine(int x0, int x1, int y, Rgb c);
    void DrawVLine(int x, int y0, int y1, Rgb c);
    // Keeps the old pixels at their places; added area takes `fill`.
    void Resize(int width, int height, Rgb fill);
    // Every channel becomes 255 minus its value.
    void Invert();

    static std::size_t StrideFor(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
    PixelBuffer data_;
};

// Draws `source` onto `destination` with its top-left pixel at (x, y);
// source pixels equal to `key` leave the destination as it was.
void DrawKeyed(Raster &destination, int x, int y, const Raster &source, Rgb key);

// Sets a row of `count` pixels to `c`.
void FillRow(std::uint8_t *row, int count, Rgb c);

// Copies a row of `count` pixels from `source` over `destination`, leaving
// destination pixels where the source pixel equals `key`.
void CopyRowKeyed(std::uint8_t *destination, const std::uint8_t *source, int count, Rgb key);

} // namespace tallyra
