#include "export/bmp_writer.h"

#include "export/picture_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tallyra {

namespace {

constexpr std::size_t kHeadersSize = 54;

using Headers = std::array<std::uint8_t, kHeadersSize>;

void Put16(Headers &h, std::size_t offset, std::uint32_t value)
{
    h[offset] = std::uint8_t(value);
    h[offset + 1] = std::uint8_t(value >> 8);
}

void Put32(Headers &h, std::size_t offset, std::uint32_t value)
{
    Put16(h, offset, value & 0xFFFF);
    Put16(h, offset + 2, value >> 16);
}

Headers MakeHeaders(int width, int height, int bitsPerPixel, std::uint32_t imageSize)
{
    Headers h{};
    h[0] = 'B';
    h[1] = 'M';
    Put32(h, 2, std::uint32_t(kHeadersSize) + imageSize);
    Put32(h, 10, kHeadersSize);
    Put32(h, 14, 40);
    Put32(h, 18, std::uint32_t(width));
    Put32(h, 22, std::uint32_t(height));
    Put16(h, 26, 1);
    Put16(h, 28, std::uint32_t(bitsPerPixel));
    Put32(h, 34, imageSize);
    return h;
}

// Padding and the fourth byte of 32-bit pixels are never written, so they
// keep the zeros the row was made with.
void ToBgr(const std::uint8_t *rgb, std::uint8_t *bgr, int width, int bytesPerPixel)
{
    for (int x = 0; x < width; ++x, rgb += 3, bgr += bytesPerPixel) {
        bgr[0] = rgb[2];
        bgr[1] = rgb[1];
        bgr[2] = rgb[0];
    }
}

} // namespace

void WriteBmpFile(const RowSource &picture, const std::string &path, int bitsPerPixel)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        throw std::invalid_argument("BMP pictures are written at 24 or 32 bits per pixel");
    const int width = picture.width();
    const int height = picture.height();
    const int bytesPerPixel = bitsPerPixel / 8;
    const std::size_t stride = (std::size_t(width) * bitsPerPixel + 31) / 32 * 4;
    const std::size_t rgbStride = std::size_t(width) * 3;

    PictureFile file(path);
    const Headers headers = MakeHeaders(width, height, bitsPerPixel, std::uint32_t(stride * std::size_t(height)));
    file.Write(headers.data(), headers.size());

    const int bandRows = std::min(height, kBandRows);
    std::vector<std::uint8_t> rgb(rgbStride * std::size_t(bandRows));
    std::vector<std::uint8_t> bgr(stride * std::size_t(bandRows));
    // Rows of a picture without columns hold no bytes, so none are asked for.
    for (int end = height; end > 0 && width > 0; end -= bandRows) {
        const int first = std::max(0, end - bandRows);
        const int count = end - first;
        picture.ReadRows(first, count, rgb.data(), rgbStride);
        for (int i = 0; i < count; ++i)
            ToBgr(rgb.data() + std::size_t(count - 1 - i) * rgbStride, bgr.data() + std::size_t(i) * stride, width,
                  bytesPerPixel);
        file.Write(bgr.data(), stride * std::size_t(count));
    }
    file.Commit();
}

} // namespace tallyra
