#include "picture_files/bmp_header.h"

#include "base/error.h"

#include <algorithm>
#include <cstdlib>

namespace tallyra {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Headers of this size and more carry the colour masks themselves.
constexpr std::uint32_t kHeaderWithMasksSize = 52;
constexpr std::size_t kMaxColourTable = 256;

enum CompressionCode : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void Invalid() { throw Error("Bitmap image is not valid"); }

std::uint16_t U16(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::int32_t I32(const std::uint8_t *p) { return static_cast<std::int32_t>(U32(p)); }

struct RawHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t tableEntrySize = 4;
};

RawHeader ReadCoreHeader(InputFile &file)
{
    std::uint8_t bytes[kCoreHeaderSize - 4];
    file.Read(bytes, sizeof bytes);
    RawHeader raw;
    raw.width = U16(bytes);
    raw.height = U16(bytes + 2);
    raw.planes = U16(bytes + 4);
    raw.bitsPerPixel = U16(bytes + 6);
    raw.tableEntrySize = 3;
    return raw;
}

RawHeader ReadInfoHeader(InputFile &file, std::uint32_t headerSize, std::array<std::uint32_t, 3> &masks)
{
    // The file must hold the whole header, however long it says it is.
    if (headerSize - 4 > file.remaining())
        throw Error("Stream read error");
    std::uint8_t bytes[kHeaderWithMasksSize - 4];
    const std::size_t used = std::min<std::uint32_t>(headerSize, kHeaderWithMasksSize) - 4;
    const std::uint64_t headerEnd = file.position() + headerSize - 4;
    file.Read(bytes, used);
    file.Seek(headerEnd);

    RawHeader raw;
    raw.width = I32(bytes);
    raw.height = I32(bytes + 4);
    raw.planes = U16(bytes + 8);
    raw.bitsPerPixel = U16(bytes + 10);
    raw.compression = U32(bytes + 12);
    raw.imageSize = U32(bytes + 16);
    raw.coloursUsed = U32(bytes + 28);

    if (raw.compression == kBitFields && (raw.bitsPerPixel == 16 || raw.bitsPerPixel == 32)) {
        std::uint8_t maskBytes[12];
        if (headerSize >= kHeaderWithMasksSize) {
            std::copy(bytes + (kInfoHeaderSize - 4), bytes + (kHeaderWithMasksSize - 4), maskBytes);
        } else {
            file.Read(maskBytes, sizeof maskBytes);
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(maskBytes + 4 * i);
    }
    return raw;
}

std::size_t ColourTableEntries(const RawHeader &raw)
{
    if (raw.coloursUsed > kMaxColourTable)
        Invalid();
    if (raw.coloursUsed != 0)
        return raw.coloursUsed;
    switch (raw.bitsPerPixel) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::vector<Rgb> ReadColourTable(InputFile &file, const RawHeader &raw)
{
    const std::size_t entries = ColourTableEntries(raw);
    std::vector<std::uint8_t> bytes(entries * raw.tableEntrySize);
    file.Read(bytes.data(), bytes.size());
    std::vector<Rgb> table(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t *entry = bytes.data() + i * raw.tableEntrySize;
        table[i] = {entry[2], entry[1], entry[0]};
    }
    return table;
}

BmpCompression CompressionFor(const RawHeader &raw)
{
    const int bits = raw.bitsPerPixel;
    switch (raw.compression) {
    case kRgb:
        if (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)
            return BmpCompression::None;
        break;
    case kRle8:
        if (bits == 8)
            return BmpCompression::Rle8;
        break;
    case kRle4:
        if (bits == 4)
            return BmpCompression::Rle4;
        break;
    case kBitFields:
        if (bits == 16 || bits == 32)
            return BmpCompression::BitFields;
        break;
    default:
        break;
    }
    Invalid();
}

} // namespace

BmpHeader ReadBmpHeader(InputFile &file)
{
    std::uint8_t fileHeader[kFileHeaderSize];
    file.Read(fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        Invalid();
    const std::uint32_t dataOffset = U32(fileHeader + 10);

    std::uint8_t sizeBytes[4];
    file.Read(sizeBytes, sizeof sizeBytes);
    const std::uint32_t headerSize = U32(sizeBytes);

    BmpHeader header;
    RawHeader raw;
    if (headerSize == kCoreHeaderSize)
        raw = ReadCoreHeader(file);
    else if (headerSize >= kInfoHeaderSize)
        raw = ReadInfoHeader(file, headerSize, header.masks);
    else
        Invalid();
    if (raw.planes != 1)
        Invalid();

    header.colourTable = ReadColourTable(file, raw);
    // The offset may leave a gap after the table; one that points back into
    // the headers is a writer's slip, and the data then follows the table.
    header.dataOffset = std::max<std::uint64_t>(dataOffset, file.position());

    header.compression = CompressionFor(raw);
    if (raw.width <= 0 || raw.height == 0 || raw.width > kMaxPictureSide || std::abs(raw.height) > kMaxPictureSide)
        Invalid();
    header.width = int(raw.width);
    header.height = int(std::abs(raw.height));
    header.topDown = raw.height < 0;
    header.bitsPerPixel = raw.bitsPerPixel;
    header.imageSize = raw.imageSize;
    return header;
}

} // namespace tallyra
