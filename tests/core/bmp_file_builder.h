#pragma once

// Builds BMP files field by field, for the reader tests and the fuzz seeds,
// so that a file may say anything a writer, careful or hostile, may put in it.

#include "base/rgb.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::testing {

// The values of the compression field, as a file stores them.
enum CompressionCode : std::uint32_t { kRgb = 0, kRle8Code = 1, kRle4Code = 2, kBitFields = 3 };

// Appends little-endian, as every BMP field is stored.
inline void Put16(std::string &out, std::uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

inline void Put32(std::string &out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string data;
    for (int b : bytes)
        data += char(b);
    return data;
}

// Entry `i` of a colour table whose entries all differ, so that a wrong
// index shows.
inline Rgb Grey(int i) { return {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)}; }

inline std::vector<Rgb> Greys(int count)
{
    std::vector<Rgb> table;
    for (int i = 0; i < count; ++i)
        table.push_back(Grey(i));
    return table;
}

// A 12-byte core header, or an info header of 40 bytes or more; masks go
// into headers of 52 bytes and more, after a shorter one.
struct BmpFile {
    std::uint32_t headerSize = 40;
    std::int64_t width = 1;
    std::int64_t height = 1;
    std::uint32_t planes = 1;
    std::uint32_t bits = 24;
    std::uint32_t compression = kRgb;
    // By default 0 for uncompressed data and the data's size for RLE, as
    // writers give it.
    std::optional<std::uint32_t> imageSize;
    std::uint32_t pixelsPerMetre = 2835;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks;
    std::vector<Rgb> table;
    std::string data;
    std::size_t gap = 0;
    // Where the file header says the data starts; by default where it does.
    std::int64_t dataOffset = -1;

    std::string Bytes() const
    {
        std::string info;
        Put32(info, headerSize);
        if (headerSize == 12) {
            Put16(info, std::uint32_t(width));
            Put16(info, std::uint32_t(height));
            Put16(info, planes);
            Put16(info, bits);
        } else {
            Put32(info, std::uint32_t(width));
            Put32(info, std::uint32_t(height));
            Put16(info, planes);
            Put16(info, bits);
            Put32(info, compression);
            const bool rle = compression == kRle8Code || compression == kRle4Code;
            Put32(info, imageSize.value_or(rle ? std::uint32_t(data.size()) : 0));
            Put32(info, pixelsPerMetre);
            Put32(info, pixelsPerMetre);
            Put32(info, coloursUsed);
            Put32(info, 0);
            if (headerSize >= 52) {
                for (std::size_t i = 0; i < 3; ++i)
                    Put32(info, i < masks.size() ? masks[i] : 0);
            }
            if (info.size() < headerSize)
                info.resize(headerSize, '\0');
            if (headerSize < 52) {
                for (std::uint32_t m : masks)
                    Put32(info, m);
            }
        }
        for (Rgb c : table) {
            info += char(c.b);
            info += char(c.g);
            info += char(c.r);
            if (headerSize != 12)
                info += '\0';
        }
        info.append(gap, '\x55');
        const std::size_t offset = dataOffset >= 0 ? std::size_t(dataOffset) : 14 + info.size();
        std::string file = "BM";
        Put32(file, std::uint32_t(14 + info.size() + data.size()));
        Put32(file, 0);
        Put32(file, std::uint32_t(offset));
        return file + info + data;
    }
};

} // namespace tallyra::testing
