/*
 * Reads the stored samples of single pixels and keeps the last decoded row or tile to answer
 * further requests nearby. Held looks in that piece alone, while Read decodes another when the
 * pixel lies outside it. Both leave the unpacking to Extract, which relies on piece_, layout_ and
 * planes_ describing the same data. Pieces are told apart by page number, so one reader must not
 * be shared between files.
 */
#include "microscope_files/tiff_pixel_reader.h"

#include "microscope_files/float_converter.h"
#include "microscope_files/sample_converter.h"

namespace tallyra {

std::optional<PixelSamples> TiffPixelReader::Held(int page, std::uint32_t x, std::uint32_t y) const
{
    if (!piece_.Has(page, x, y))
        return std::nullopt;
    return Extract(x, y);
}

PixelSamples TiffPixelReader::Read(const TiffHandle &tiff, const TiffLayout &layout, int page, std::uint32_t x,
                                   std::uint32_t y)
{
    if (piece_.Has(page, x, y))
        return Extract(x, y);
    TIFF *t = tiff.get();
    // Forgotten before the buffers change: if decoding raises, Held must not find the old piece
    // over half-replaced data.
    piece_ = Piece{};
    layout_ = layout;
    // For strips the piece is one full row. Its rowBytes can be 0, as no second row is ever
    // stepped to.
    Piece piece{page, 0, y, layout.width, 1, 0};
    if (layout.tiled) {
        piece = {page,
                 x / layout.tileWidth * layout.tileWidth,
                 y / layout.tileHeight * layout.tileHeight,
                 layout.tileWidth,
                 layout.tileHeight,
                 std::uint64_t(TIFFTileRowSize64(t))};
    }
    const std::uint64_t bytes = layout.tiled ? TIFFTileSize64(t) : TIFFScanlineSize64(t);
    const int planes = layout.planar ? layout.colourSamples() : 1;
    for (int plane = 0; plane < planes; ++plane) {
        PixelBuffer &buffer = planes_[std::size_t(plane)];
        if (buffer.size() != bytes)
            buffer = AllocatePixels(bytes);
        // TIFFReadTile takes a pixel anywhere in the tile, so x and y need no rounding.
        const tmsize_t got = layout.tiled ? TIFFReadTile(t, buffer.data(), x, y, 0, std::uint16_t(plane))
                                          : TIFFReadScanline(t, buffer.data(), y, std::uint16_t(plane));
        if (got < 0)
            tiff.Fail();
    }
    piece_ = piece;
    return Extract(x, y);
}

PixelSamples TiffPixelReader::Extract(std::uint32_t x, std::uint32_t y) const
{
    const TiffLayout &g = layout_;
    PixelSamples pixel;
    pixel.count = g.colourSamples();
    pixel.floats = g.samples == TiffLayout::Samples::Float;
    const std::size_t column = x - piece_.left;
    const std::uint64_t rowStart = std::uint64_t(y - piece_.top) * piece_.rowBytes;
    for (int k = 0; k < pixel.count; ++k) {
        const std::uint8_t *row = planes_[std::size_t(g.planar ? k : 0)].data() + rowStart;
        // Interleaved samples are counted past the extra ones: with four a pixel, blue of column
        // 10 is at 10 * 4 + 2 = 42.
        const std::size_t index = g.planar ? column : column * g.samplesPerPixel + std::size_t(k);
        pixel.values[std::size_t(k)] = pixel.floats ? FloatConverter::Sample(row, index, g.bitsPerSample)
                                                    : UnsignedSample(row, index, g.bitsPerSample);
    }
    return pixel;
}

} // namespace tallyra
