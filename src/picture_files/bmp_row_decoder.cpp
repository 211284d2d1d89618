#include "picture_files/bmp_row_decoder.h"

namespace tallyra {

namespace {

// 16-bit pixels without masks are 5 bits each for red, green and blue.
constexpr std::array<std::uint32_t, 3> kMasks555{0x7C00, 0x03E0, 0x001F};

} // namespace

std::array<Rgb, 256> IndexedPalette(const std::vector<Rgb> &colourTable)
{
    std::array<Rgb, 256> palette;
    palette.fill(colourTable.empty() ? kBlack : colourTable[0]);
    for (std::size_t i = 0; i < colourTable.size() && i < palette.size(); ++i)
        palette[i] = colourTable[i];
    return palette;
}

BmpRowDecoder::BmpRowDecoder(const BmpHeader &header)
    : width_(header.width), channels_{BitFieldChannel(header.masks[0]), BitFieldChannel(header.masks[1]),
                                      BitFieldChannel(header.masks[2])}
{
    const bool masked = header.compression == BmpCompression::BitFields;
    switch (header.bitsPerPixel) {
    case 1:
        layout_ = Layout::Indexed1;
        break;
    case 4:
        layout_ = Layout::Indexed4;
        break;
    case 8:
        layout_ = Layout::Indexed8;
        break;
    case 16: {
        layout_ = Layout::Packed16;
        const auto &masks = masked ? header.masks : kMasks555;
        const BitFieldChannel red(masks[0]), green(masks[1]), blue(masks[2]);
        colours16_.resize(1 << 16);
        for (std::uint32_t value = 0; value < colours16_.size(); ++value)
            colours16_[value] = {red(value), green(value), blue(value)};
        break;
    }
    case 24:
        layout_ = Layout::Bgr24;
        break;
    default:
        layout_ = masked ? Layout::Masked32 : Layout::Bgrx32;
        break;
    }
    if (header.bitsPerPixel <= 8)
        palette_ = IndexedPalette(header.colourTable);
}

void BmpRowDecoder::Decode(const std::uint8_t *source, std::uint8_t *destination) const
{
    const int width = width_;
    switch (layout_) {
    case Layout::Indexed1:
        for (int x = 0; x < width; ++x)
            StorePixel(destination + 3 * x, palette_[(source[x >> 3] >> (7 - (x & 7))) & 1]);
        break;
    case Layout::Indexed4:
        for (int x = 0; x < width; ++x)
            StorePixel(destination + 3 * x, palette_[(source[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]);
        break;
    case Layout::Indexed8:
        for (int x = 0; x < width; ++x)
            StorePixel(destination + 3 * x, palette_[source[x]]);
        break;
    case Layout::Packed16:
        for (int x = 0; x < width; ++x)
            StorePixel(destination + 3 * x, colours16_[source[2 * x] | (source[2 * x + 1] << 8)]);
        break;
    case Layout::Bgr24:
        for (int x = 0; x < width; ++x, source += 3, destination += 3) {
            destination[0] = source[2];
            destination[1] = source[1];
            destination[2] = source[0];
        }
        break;
    case Layout::Bgrx32:
        for (int x = 0; x < width; ++x, source += 4, destination += 3) {
            destination[0] = source[2];
            destination[1] = source[1];
            destination[2] = source[0];
        }
        break;
    case Layout::Masked32:
        for (int x = 0; x < width; ++x, source += 4, destination += 3) {
            const std::uint32_t pixel = std::uint32_t(source[0]) | (std::uint32_t(source[1]) << 8)
                                        | (std::uint32_t(source[2]) << 16) | (std::uint32_t(source[3]) << 24);
            destination[0] = channels_[0](pixel);
            destination[1] = channels_[1](pixel);
            destination[2] = channels_[2](pixel);
        }
        break;
    }
}

} // namespace tallyra
