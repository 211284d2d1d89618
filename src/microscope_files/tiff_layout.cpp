/*
 * Turns the tags of the TIFF page the handle is on into a TiffLayout, or refuses the page by an
 * exception before its pixels are decoded. ReadTiffLayout gathers the tags into a Tags value,
 * settles the colour, checks sample count and depth against it, then the codec, and reads the
 * dimensions last. The names built from tags serve the refusal messages. A PictureRefusal
 * describes a page whose kind or compression is not shown, while tiff.Fail, Error and
 * RefuseImplausibleSize deal with tags that are missing or make no sense. For YCbCr pages the
 * handle itself is changed as well, to decode to RGB.
 */
#include "microscope_files/tiff_layout.h"

#include "base/error.h"
#include "picture_files/claimed_size.h"
#include "microscope_files/picture_refusal.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tallyra {

namespace {

// Counts samples beyond the colour too: RGB with one extra sample passes, a fifth sample is
// refused.
constexpr int kLargestSampleCount = 4;
constexpr int kLargestUnsignedBits = 16;
constexpr int kEightBits = 8;
constexpr std::uint16_t kRgbSamples = 3;
constexpr int kHalfFloatBits = 16;
constexpr int kFloatBits = 32;
// Tiles are whole blocks of 16 x 16 pixels, and writers keep one tile size
// for pictures of every size, so a tile may reach past its picture up to
// this side; a larger tile beyond its picture holds nothing but its claim.
constexpr std::uint32_t kTileStep = 16;
constexpr std::uint32_t kLargestCommonTileSide = 1024;
constexpr char kNotShown[] = "not a picture this program shows";

// The tags of a page that say what its samples are.
struct Tags {
    // ReadTags fails a page without this tag, so this zero does not reach ReadColour as a made-up
    // answer.
    std::uint16_t photometric = 0;
    std::uint16_t bits = 0;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t planarConfig = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t inkSet = INKSET_CMYK;
};

// A value without a name comes out as its number, such as "sample format 9", so the refusal still
// says what was found.
std::string FormatName(std::uint16_t format)
{
    switch (format) {
    case SAMPLEFORMAT_UINT:
        return "unsigned";
    case SAMPLEFORMAT_INT:
        return "signed";
    case SAMPLEFORMAT_IEEEFP:
        return "float";
    case SAMPLEFORMAT_VOID:
        return "untyped";
    case SAMPLEFORMAT_COMPLEXINT:
        return "complex signed";
    case SAMPLEFORMAT_COMPLEXIEEEFP:
        return "complex float";
    default:
        return "sample format " + std::to_string(format);
    }
}

// What the samples stand for; nothing for grey, the common case.
std::string ColourName(const Tags &tags)
{
    switch (tags.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return "";
    case PHOTOMETRIC_RGB:
        return " RGB";
    case PHOTOMETRIC_PALETTE:
        return " palette";
    case PHOTOMETRIC_MASK:
        return " transparency mask";
    case PHOTOMETRIC_SEPARATED:
        // The ink set matters for separated pages alone. A page without that tag counts as CMYK,
        // libtiff's default.
        return tags.inkSet == INKSET_CMYK ? " CMYK" : " colour-separated";
    case PHOTOMETRIC_YCBCR:
        return " YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        return " L*a*b*";
    case PHOTOMETRIC_CFA:
        return " colour filter array";
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        return " log-luminance";
    default:
        return " photometric " + std::to_string(tags.photometric);
    }
}

std::string CompressionName(std::uint16_t compression)
{
    // The array size must match the list. Entries left over would hold code 0 and a null name, and
    // looking up compression 0 would then build a string from null. COMPRESSION_NONE is absent
    // because CompressedAs words it separately.
    static constexpr std::array<std::pair<std::uint16_t, const char *>, 22> kNames{{
        {COMPRESSION_CCITTRLE, "CCITT RLE"},
        {COMPRESSION_CCITTFAX3, "CCITT Group 3"},
        {COMPRESSION_CCITTFAX4, "CCITT Group 4"},
        {COMPRESSION_LZW, "LZW"},
        {COMPRESSION_OJPEG, "old-style JPEG"},
        {COMPRESSION_JPEG, "JPEG"},
        {COMPRESSION_T85, "JBIG (T.85)"},
        {COMPRESSION_T43, "JBIG (T.43)"},
        {COMPRESSION_NEXT, "NeXT RLE"},
        {COMPRESSION_PACKBITS, "PackBits"},
        {COMPRESSION_THUNDERSCAN, "ThunderScan"},
        {COMPRESSION_PIXARLOG, "PixarLog"},
        {COMPRESSION_ADOBE_DEFLATE, "Deflate"},
        {COMPRESSION_DEFLATE, "Deflate"},
        {COMPRESSION_JBIG, "JBIG"},
        {COMPRESSION_SGILOG, "SGI LogLuv"},
        {COMPRESSION_JP2000, "JPEG 2000"},
        {COMPRESSION_LERC, "LERC"},
        {COMPRESSION_LZMA, "LZMA"},
        {COMPRESSION_ZSTD, "Zstandard"},
        {COMPRESSION_WEBP, "WebP"},
        {COMPRESSION_JXL, "JPEG XL"},
    }};
    const auto *found = std::find_if(kNames.begin(), kNames.end(),
                                     [compression](const auto &entry) { return entry.first == compression; });
    return found != kNames.end() ? found->second : "compression " + std::to_string(compression);
}

// "a 2-sample 32-bit signed TIFF"
std::string Described(const Tags &tags)
{
    // For three 8-bit samples of RGB this gives "a 3-sample 8-bit unsigned RGB TIFF".
    return "a " + std::to_string(tags.samplesPerPixel) + "-sample " + std::to_string(tags.bits) + "-bit "
           + FormatName(tags.format) + ColourName(tags) + " TIFF";
}

std::string CompressedAs(std::uint16_t compression)
{
    return compression == COMPRESSION_NONE ? " without compression" : " compressed as " + CompressionName(compression);
}

Tags ReadTags(const TiffHandle &tiff)
{
    TIFF *t = tiff.get();
    Tags tags;
    // Photometric is asked for without a default, since nothing else tells whether a sample is a
    // grey, an index or a colour.
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &tags.photometric))
        tiff.Fail();
    // From here on an absent tag takes libtiff's default, for example 1 bit and 1 sample, in place
    // of the initial value in Tags.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &tags.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &tags.samplesPerPixel);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &tags.format);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &tags.planarConfig);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &tags.inkSet);
    return tags;
}

// Needs layout.colour and layout.samplesPerPixel to be filled in, as colourSamples depends on the
// colour.
bool Shown(const TiffLayout &layout, int bits, std::uint16_t format)
{
    // Two samples pass for grey, the second being left out later, but not for RGB, which needs
    // three.
    if (layout.samplesPerPixel < layout.colourSamples() || layout.samplesPerPixel > kLargestSampleCount)
        return false;
    // A palette index has to be an integer, so float samples are accepted for grey and RGB alone.
    if (format == SAMPLEFORMAT_IEEEFP)
        return layout.colour != TiffLayout::Colour::Palette && (bits == kHalfFloatBits || bits == kFloatBits);
    // Untyped samples are read as unsigned. Signed and complex ones must be turned away here,
    // because the layout has no value for them and already calls them Unsigned.
    return (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID) && bits >= 1 && bits <= kLargestUnsignedBits;
}

// Fills in the colour, or refuses the page.
void ReadColour(const Tags &tags, const std::string &path, TiffLayout &layout)
{
    switch (tags.photometric) {
    case PHOTOMETRIC_MINISWHITE:
        // The flag is the one difference between the two greys; everything after it is shared by
        // falling through.
        layout.minIsWhite = true;
        [[fallthrough]];
    case PHOTOMETRIC_MINISBLACK:
        layout.colour = TiffLayout::Colour::Grey;
        break;
    case PHOTOMETRIC_RGB:
        layout.colour = TiffLayout::Colour::Rgb;
        break;
    case PHOTOMETRIC_PALETTE:
        layout.colour = TiffLayout::Colour::Palette;
        break;
    // Here layout.planar must already be set. The message names the compression too, since the
    // same samples may be shown under JPEG and refused under another codec.
    case PHOTOMETRIC_YCBCR:
        // libtiff's JPEG decoder gives such pages as RGB; other YCbCr pages
        // it gives as stored, subsampled.
        if (tags.compression != COMPRESSION_JPEG || tags.bits != kEightBits || tags.samplesPerPixel != kRgbSamples
            || layout.planar)
            throw PictureRefusal(path, Described(tags) + CompressedAs(tags.compression), kNotShown);
        // This becomes true of the decoded data once ReadTiffLayout has set the JPEG colour mode.
        layout.colour = TiffLayout::Colour::Rgb;
        break;
    default:
        throw PictureRefusal(path, Described(tags), kNotShown);
    }
}

// A picture side of 100 rounds up to 112, so the limit is 1024: a tile side of 1024 passes and
// 1040 does not. A side of 2001 rounds up to 2016, which is then the limit itself.
bool ReachesPastPicture(std::uint32_t tileSide, std::uint32_t pictureSide)
{
    // The sum is made in 64 bits because adding 15 to a side near the top of 32 bits would wrap to
    // a tiny number.
    const std::uint64_t wholeSteps = (std::uint64_t(pictureSide) + kTileStep - 1) / kTileStep * kTileStep;
    return tileSide > std::max<std::uint64_t>(wholeSteps, kLargestCommonTileSide);
}

void ReadSize(const TiffHandle &tiff, TiffLayout &layout)
{
    TIFF *t = tiff.get();
    // Refusing zero here also keeps the later clamp valid, whose upper bound, the height, must not
    // be below 1.
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &layout.width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &layout.height)
        || layout.width == 0 || layout.height == 0)
        tiff.Fail();
    // One factor is widened before multiplying, so that two large 32-bit sides cannot wrap into a
    // small, plausible area.
    RefuseImplausibleSize(std::uint64_t(layout.width) * layout.height, tiff.fileBytes());
    layout.tiled = TIFFIsTiled(t);
    if (!layout.tiled) {
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &layout.rowsPerStrip);
        // libtiff's default for a missing tag is the largest 32-bit number, meaning one strip for
        // the whole picture; clamping turns it into the height. A stored zero becomes 1, so
        // pieceRows does not return zero.
        layout.rowsPerStrip = std::clamp<std::uint32_t>(layout.rowsPerStrip, 1, layout.height);
        return;
    }
    // Non-zero tile sides are a precondition of the code that divides by them to find the tile of
    // a row or a pixel.
    if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &layout.tileWidth)
        || !TIFFGetField(t, TIFFTAG_TILELENGTH, &layout.tileHeight) || layout.tileWidth == 0 || layout.tileHeight == 0)
        tiff.Fail();
    // A tile is decoded whole into a buffer of its own size, so its claim is checked apart from
    // the picture's.
    RefuseImplausibleSize(std::uint64_t(layout.tileWidth) * layout.tileHeight, tiff.fileBytes());
    // Each side is tested by itself: a tile of fitting area may still be far too wide for a narrow
    // picture.
    if (ReachesPastPicture(layout.tileWidth, layout.width) || ReachesPastPicture(layout.tileHeight, layout.height))
        throw Error("TIFF error: the tiles are larger than the picture");
}

} // namespace

TiffLayout ReadTiffLayout(const TiffHandle &tiff, const std::string &path)
{
    TIFF *t = tiff.get();
    const Tags tags = ReadTags(tiff);
    TiffLayout layout;
    layout.samplesPerPixel = tags.samplesPerPixel;
    layout.bitsPerSample = tags.bits;
    // Whatever is not float is marked Unsigned for now; Shown then refuses the formats for which
    // that is untrue.
    layout.samples = tags.format == SAMPLEFORMAT_IEEEFP ? TiffLayout::Samples::Float : TiffLayout::Samples::Unsigned;
    // With one sample both arrangements store the same thing, so planar implies at least two
    // samples. Code dividing pieces among planes relies on samplesPerPixel not being zero there.
    layout.planar = tags.planarConfig == PLANARCONFIG_SEPARATE && tags.samplesPerPixel > 1;
    layout.compression = tags.compression;
    // Must come after planar is set, which the YCbCr case reads, and before Shown, which needs the
    // colour.
    ReadColour(tags, path, layout);
    if (!Shown(layout, tags.bits, tags.format))
        throw PictureRefusal(path, Described(tags), kNotShown);
    // Recognising a compression is not enough, as libtiff can be built without some of its codecs.
    if (!TIFFIsCODECConfigured(tags.compression))
        throw PictureRefusal(path, Described(tags) + CompressedAs(tags.compression),
                             "a compression this program cannot decode");
    // The colour mode is a setting of libtiff's JPEG codec, not a tag stored in the file.
    // ReadColour has let YCbCr through under JPEG alone, so the codec is there to take it. It has
    // to be set before scanline or tile sizes are asked for, because it changes them.
    if (tags.photometric == PHOTOMETRIC_YCBCR && !TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        tiff.Fail();
    ReadSize(tiff, layout);
    return layout;
}

} // namespace tallyra
