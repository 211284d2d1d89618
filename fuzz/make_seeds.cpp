// Writes a small valid file of every form the readers know into
// <folder>/bmp_reader, <folder>/jpeg_reader, <folder>/mask and
// <folder>/marker_text, for the fuzzers to start from.
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "layers/raster.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace tallyra;
namespace fs = std::filesystem;

namespace {

void Put16(std::string &out, std::uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string &out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Bmp {
    std::uint32_t headerSize = 40;
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    std::vector<std::uint32_t> masks;
    std::string data;

    std::string Bytes() const
    {
        std::string info;
        Put32(info, headerSize);
        if (headerSize == 12) {
            Put16(info, std::uint32_t(width));
            Put16(info, std::uint32_t(height));
            Put16(info, 1);
            Put16(info, bits);
        } else {
            Put32(info, std::uint32_t(width));
            Put32(info, std::uint32_t(height));
            Put16(info, 1);
            Put16(info, bits);
            Put32(info, compression);
            Put32(info, compression == 1 || compression == 2 ? std::uint32_t(data.size()) : 0);
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, colours);
            Put32(info, 0);
            for (std::uint32_t m : masks)
                Put32(info, m);
            info.resize(std::max<std::size_t>(info.size(), headerSize), '\0');
        }
        const std::size_t entries = colours ? colours : bits <= 8 ? (1u << bits) : 0;
        for (std::size_t i = 0; i < entries; ++i) {
            info += char(i * 3);
            info += char(255 - i);
            info += char(i * 7);
            if (headerSize != 12)
                info += '\0';
        }
        std::string file = "BM";
        Put32(file, std::uint32_t(14 + info.size() + data.size()));
        Put32(file, 0);
        Put32(file, std::uint32_t(14 + info.size()));
        return file + info + data;
    }
};

// Rows of `rowBytes` bytes each, padded to 4, with varied content.
std::string Rows(std::size_t rowBytes, int rows)
{
    std::string data;
    for (int y = 0; y < rows; ++y) {
        for (std::size_t i = 0; i < (rowBytes + 3) / 4 * 4; ++i)
            data += char(i < rowBytes ? (i * 37 + std::size_t(y) * 11) & 0xFF : 0);
    }
    return data;
}

Bmp Plain(std::uint32_t bits, std::uint32_t headerSize = 40)
{
    Bmp b;
    b.headerSize = headerSize;
    b.width = 5;
    b.height = 3;
    b.bits = bits;
    b.data = Rows((5 * bits + 7) / 8, 3);
    return b;
}

void Save(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

Raster Gradient(int width, int height)
{
    Raster r(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.SetPixel(x, y, {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), std::uint8_t(x ^ y)});
    return r;
}

// A four-component file, as print workflows write them; the program's own
// writer makes only colour files.
std::string CmykJpeg(int width, int height)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 29 + std::size_t(y) * 17) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char *>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char *target : {"bmp_reader", "jpeg_reader", "mask", "marker_text"})
        fs::create_directories(root / target);

    std::vector<std::pair<std::string, std::string>> bitmaps;
    for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u})
        bitmaps.emplace_back("bits" + std::to_string(bits) + ".bmp", Plain(bits).Bytes());
    bitmaps.emplace_back("core12.bmp", Plain(8, 12).Bytes());
    bitmaps.emplace_back("v5.bmp", Plain(24, 124).Bytes());
    Bmp topDown = Plain(24);
    topDown.height = -3;
    bitmaps.emplace_back("top_down.bmp", topDown.Bytes());
    Bmp fields16 = Plain(16);
    fields16.compression = 3;
    fields16.masks = {0xF800, 0x07E0, 0x001F};
    bitmaps.emplace_back("bitfields16.bmp", fields16.Bytes());
    Bmp fields32 = Plain(32, 108);
    fields32.compression = 3;
    fields32.masks = {0xFF0000, 0xFF00, 0xFF};
    bitmaps.emplace_back("bitfields32.bmp", fields32.Bytes());
    Bmp rle8 = Plain(8);
    rle8.compression = 1;
    rle8.data = std::string("\x02\x01\x00\x03\x05\x06\x07\x00\x00\x00\x01\x09\x00\x00\x00\x02\x02\x00\x03\x04\x00\x01",
                            22);
    bitmaps.emplace_back("rle8.bmp", rle8.Bytes());
    Bmp rle4 = Plain(4);
    rle4.compression = 2;
    rle4.data = std::string("\x05\x12\x00\x02\x01\x00\x01\xF0\x00\x00\x00\x03\x34\x50\x00\x05\x67\x89\xA0\x00\x00\x01",
                            22);
    bitmaps.emplace_back("rle4.bmp", rle4.Bytes());
    for (const auto &[name, bytes] : bitmaps) {
        Save(root / "bmp_reader" / name, bytes);
        // The mask fuzzer takes the photo's size from the first reserved byte.
        std::string mask = bytes;
        mask[6] = char(2 * name.size() + 1);
        Save(root / "mask" / name, mask);
    }
    const Raster picture = Gradient(24, 17);
    WriteBmpFile(RasterRows(picture), (root / "bmp_reader" / "written.bmp").string());
    WriteBmpFile(RasterRows(picture), (root / "mask" / "written.bmp").string());

    WriteJpegFile(RasterRows(picture), (root / "jpeg_reader" / "written.jpg").string());
    WriteJpegFile(RasterRows(Gradient(1, 1)), (root / "jpeg_reader" / "one_pixel.jpg").string());
    Save(root / "jpeg_reader" / "cmyk.jpg", CmykJpeg(12, 9));

    Save(root / "marker_text" / "export.txt",
         "; /home/user/cells.bmp\r\n; Total markers: 4\r\n; R markers: 2\r\n; G markers: 1\r\n"
         "; B markers: 0\r\n; K markers: 1\r\n; Color   X   Y\r\nR 120 45\r\nG 300 210\r\nR 64 7\r\nK 0 384\r\n");
    Save(root / "marker_text" / "forms.txt",
         "r 5 7\nB $1F 0x10\r\ng -2147483648 +007\rK\t3\x01 4 9\r\n\r\nb X7fffffff 0XFFFFFFFF\n");
    Save(root / "marker_text" / "ctrl_z.txt", "R 1 1\r\n\x1aG 2 2\r\n");
    return 0;
}
