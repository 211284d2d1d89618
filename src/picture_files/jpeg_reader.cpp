#include "picture_files/jpeg_reader.h"

#include "base/error.h"
#include "base/input_file.h"
#include "base/jpeg_error_trap.h"
#include "picture_files/picture_limits.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include <jerror.h>

namespace tallyra {

namespace {

constexpr int kGreyLevels = 236;
constexpr int kCmykComponents = 4;
// libjpeg's own buffers (progressive files keep every coefficient of the
// picture) are bounded, so that a small hostile file cannot ask for more
// memory than any real picture needs.
constexpr long kMaxDecoderMemory = 2L << 30;
// A file that ends early is read with its missing part filled, but a tiny
// file claiming a vast picture is refused before anything is allocated. The
// most compact coding spends at least a bit on every 8 x 8 block, 512
// pixels a byte; twice that leaves room. Small pictures are always allowed,
// and so are pictures of files cut short (kShortFilePixelsAlwaysRead).
constexpr std::uint64_t kPixelsAlwaysAllowed = 1 << 20;
constexpr std::uint64_t kMaxPixelsPerByte = 1024;
constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr int kRowsPerCall = 16;

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap;

    Decompressor() { cinfo.err = trap.Manager(); }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
};

void ExpandGrey(const jpeg_decompress_struct &cinfo, std::uint8_t *row)
{
    const JSAMPLE *levels = cinfo.colormap[0];
    // Right to left, so that each index is read before its bytes are overwritten.
    for (int x = int(cinfo.output_width) - 1; x >= 0; --x) {
        const std::uint8_t grey = levels[row[x]];
        row[3 * x] = grey;
        row[3 * x + 1] = grey;
        row[3 * x + 2] = grey;
    }
}

void CmykToRgb(const jpeg_decompress_struct &cinfo, const std::uint8_t *cmyk, std::uint8_t *rgb)
{
    // Adobe's files store the inks inverted: 255 means no ink.
    const bool inverted = cinfo.saw_Adobe_marker;
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = std::uint8_t((ink * k + 127) / 255);
        }
    }
}

void ReadRows(jpeg_decompress_struct &cinfo, Raster &raster, std::uint8_t *cmykRow)
{
    while (cinfo.output_scanline < cinfo.output_height) {
        const int first = int(cinfo.output_scanline);
        JSAMPROW rows[kRowsPerCall];
        int wanted = 1;
        if (cmykRow) {
            rows[0] = cmykRow;
        } else {
            wanted = std::min(kRowsPerCall, int(cinfo.output_height) - first);
            for (int i = 0; i < wanted; ++i)
                rows[i] = raster.Row(first + i);
        }
        const int got = int(jpeg_read_scanlines(&cinfo, rows, JDIMENSION(wanted)));
        for (int i = 0; i < got; ++i) {
            if (cmykRow)
                CmykToRgb(cinfo, cmykRow, raster.Row(first + i));
            else if (cinfo.quantize_colors)
                ExpandGrey(cinfo, raster.Row(first + i));
        }
    }
    jpeg_finish_decompress(&cinfo);
}

// Entropy-coded data stuffs a zero after every 0xFF byte, so after the
// data begins only the end-of-image marker forms 0xFF 0xD9: a file cut
// short lacks it. Searched from the end, where a whole file has it.
bool EndsBeforeItsImage(const std::vector<std::uint8_t> &file, std::size_t dataStart)
{
    for (std::size_t end = file.size(); end >= dataStart + 2; --end)
        if (file[end - 2] == kMarkerPrefix && file[end - 1] == kEndOfImage)
            return false;
    return true;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string &path)
{
    InputFile file(path);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(file.size());
    } catch (const std::bad_alloc &) {
        throw Error(kOutOfSystemResources);
    }
    bytes.resize(file.ReadUpTo(bytes.data(), bytes.size()));
    return bytes;
}

// Chooses the output for the file's components; other counts than 1, 3 and
// 4 have no colour meaning that could be shown.
void ChooseOutput(jpeg_decompress_struct &cinfo)
{
    switch (cinfo.num_components) {
    case 1:
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = kGreyLevels;
        cinfo.two_pass_quantize = FALSE;
        cinfo.dither_mode = JDITHER_FS;
        break;
    case 3:
        cinfo.out_color_space = JCS_RGB;
        break;
    case kCmykComponents:
        // libjpeg turns YCCK into CMYK; the inks become RGB below.
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        JpegErrorTrap::Fail(JERR_CONVERSION_NOTIMPL);
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.buffered_image = FALSE;
}

} // namespace

Picture ReadJpegFile(const std::string &path)
{
    const std::vector<std::uint8_t> file = ReadWholeFile(path);
    Decompressor d;
    d.trap.Run([&d] {
        jpeg_create_decompress(&d.cinfo);
        d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    });
    d.trap.Run([&d, &file] {
        jpeg_mem_src(&d.cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&d.cinfo, TRUE);
    });
    // This libjpeg could decode arithmetic coding, but such files are not
    // read, as with the libjpeg builds that lack it.
    if (d.cinfo.arith_code)
        JpegErrorTrap::Fail(JERR_ARITH_NOTIMPL);
    ChooseOutput(d.cinfo);
    const std::uint64_t pixels = std::uint64_t(d.cinfo.image_width) * d.cinfo.image_height;
    const std::size_t dataStart = std::size_t(d.cinfo.src->next_input_byte - file.data());
    const bool cutShort = EndsBeforeItsImage(file, dataStart);
    const std::uint64_t alwaysAllowed = cutShort ? kShortFilePixelsAlwaysRead : kPixelsAlwaysAllowed;
    if (pixels > kMaxPicturePixels || (pixels > alwaysAllowed && pixels / kMaxPixelsPerByte > file.size()))
        throw Error(kOutOfSystemResources);
    d.trap.Run([&d] { jpeg_start_decompress(&d.cinfo); });

    Picture picture{Raster(int(d.cinfo.output_width), int(d.cinfo.output_height), kBlack),
                    d.cinfo.num_components == 1 ? 8 : 24, cutShort};
    std::vector<std::uint8_t> cmykRow;
    if (d.cinfo.out_color_space == JCS_CMYK)
        cmykRow.resize(std::size_t(d.cinfo.output_width) * kCmykComponents);
    std::uint8_t *cmyk = cmykRow.empty() ? nullptr : cmykRow.data();
    d.trap.Run([&d, &picture, cmyk] { ReadRows(d.cinfo, picture.pixels, cmyk); });
    return picture;
}

} // namespace tallyra
