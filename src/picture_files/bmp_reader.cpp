#include "picture_files/bmp_reader.h"

#include "base/error.h"
#include "base/input_file.h"
#include "picture_files/bmp_header.h"
#include "picture_files/bmp_row_decoder.h"
#include "picture_files/picture_limits.h"
#include "picture_files/rle_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tallyra {

namespace {

// A file may hold less pixel data than its picture needs (the rest reads as
// zero). Beyond kShortFilePixelsAlwaysRead, a tiny file claiming a vast
// picture is refused before anything is allocated: uncompressed data
// present must be at least this fraction of the data needed.
constexpr std::uint64_t kMissingDataFactor = 16;
// RLE: a two-byte run covers at most 255 pixels.
constexpr std::uint64_t kRlePixelsPerByte = 128;

constexpr std::size_t kChunkBytes = 1 << 20;

bool IsRle(const BmpHeader &header)
{
    return header.compression == BmpCompression::Rle8 || header.compression == BmpCompression::Rle4;
}

void CheckDataCanFillPicture(const BmpHeader &header, std::uint64_t dataBytes)
{
    if (header.PixelCount() <= kShortFilePixelsAlwaysRead)
        return;
    const bool plausible = IsRle(header)
                               ? header.PixelCount() / kRlePixelsPerByte <= dataBytes
                               : header.RowSize() * std::uint64_t(header.height) / kMissingDataFactor <= dataBytes;
    if (!plausible)
        throw Error("Bitmap image is not valid");
}

void ReadUncompressed(InputFile &file, const BmpHeader &header, std::uint64_t dataBytes, Raster &raster)
{
    const BmpRowDecoder decoder(header);
    const std::size_t rowSize = header.RowSize();
    const int rowsPerChunk = int(std::clamp<std::size_t>(kChunkBytes / rowSize, 1, std::size_t(header.height)));
    std::vector<std::uint8_t> chunk(std::size_t(rowsPerChunk) * rowSize);
    std::uint64_t left = dataBytes;
    for (int first = 0; first < header.height; first += rowsPerChunk) {
        const int rows = std::min(rowsPerChunk, header.height - first);
        const std::size_t wanted = std::size_t(rows) * rowSize;
        const std::size_t got = file.ReadUpTo(chunk.data(), std::min<std::uint64_t>(wanted, left));
        left -= got;
        // Missing data reads as zero: colour-table entry 0, or black.
        std::memset(chunk.data() + got, 0, wanted - got);
        for (int r = 0; r < rows; ++r) {
            const int row = first + r;
            decoder.Decode(chunk.data() + std::size_t(r) * rowSize,
                           raster.Row(header.topDown ? row : header.height - 1 - row));
        }
    }
}

void ReadRle(InputFile &file, const BmpHeader &header, std::uint64_t dataBytes, Raster &raster)
{
    std::uint64_t left = dataBytes;
    ByteReader data([&](std::uint8_t *buffer, std::size_t capacity) {
        const std::size_t got = file.ReadUpTo(buffer, std::min<std::uint64_t>(capacity, left));
        left -= got;
        return got;
    });
    DecodeRle(data, header.compression == BmpCompression::Rle8 ? RleKind::Rle8 : RleKind::Rle4,
              IndexedPalette(header.colourTable), header.topDown, raster);
}

} // namespace

Picture ReadBmpFile(const std::string &path)
{
    InputFile file(path);
    if (file.size() == 0)
        return {};
    const BmpHeader header = ReadBmpHeader(file);

    const std::uint64_t present = header.dataOffset < file.size() ? file.size() - header.dataOffset : 0;
    const std::uint64_t declared =
        header.imageSize != 0 ? header.imageSize : header.RowSize() * std::uint64_t(header.height);
    const std::uint64_t dataBytes = std::min(declared, present);
    CheckDataCanFillPicture(header, dataBytes);
    if (header.PixelCount() > kMaxPicturePixels)
        throw Error(kOutOfSystemResources);

    // RLE data may skip pixels; those stay black, the zero of the 32-bit
    // format that RLE pictures are decoded to.
    Picture picture{Raster(header.width, header.height, kBlack), IsRle(header) ? 32 : header.bitsPerPixel};
    // RLE data that ends early is a picture of skipped pixels, as valid as any.
    picture.cutShort = !IsRle(header) && dataBytes < header.RowSize() * std::uint64_t(header.height);
    file.Seek(header.dataOffset);
    if (IsRle(header))
        ReadRle(file, header, dataBytes, picture.pixels);
    else
        ReadUncompressed(file, header, dataBytes, picture.pixels);
    return picture;
}

} // namespace tallyra
