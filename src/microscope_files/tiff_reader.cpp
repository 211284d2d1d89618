#include "microscope_files/tiff_reader.h"

#include "base/error.h"
#include "base/input_file.h"
#include "base/pixel_buffer.h"
#include "picture_files/claimed_size.h"
#include "microscope_files/sample_converter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

#include <tiffio.h>

namespace tallyra {

namespace {

// libtiff refuses to allocate more than this for one strip or tile, so that
// a small hostile file cannot make it ask for gigabytes.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(256) << 20;
constexpr int kLargestSampleCount = 4;
// Tiles are whole blocks of 16 x 16 pixels, and writers keep one tile size
// for pictures of every size, so a tile may reach past its picture up to
// this side; a larger tile beyond its picture holds nothing but its claim.
constexpr std::uint32_t kTileStep = 16;
constexpr std::uint32_t kLargestCommonTileSide = 1024;
// The most bytes a byte of data decodes to: PackBits repeats a byte at
// most 128 times for two; a code of LZW, 9 bits or more, gives at most
// 4,096 bytes; Deflate gives a match of 258 bytes in two bits.
constexpr std::uint64_t kPackBitsRatio = 64;
constexpr std::uint64_t kLzwRatio = 4096 * 8 / 9;
constexpr std::uint64_t kDeflateRatio = 1032;
// The name libtiff is given for the file; it puts it before some of its
// messages, where it says nothing, since the path is told elsewhere.
constexpr std::string_view kClientName = "TIFF";

// What libtiff's callbacks reach: the file, and what went wrong.
struct Session {
    explicit Session(InputFile &input) : file(input) {}

    InputFile &file;
    std::string error;
    bool readFailed = false;
};

Session &SessionOf(thandle_t handle) { return *static_cast<Session *>(handle); }

// The callbacks run inside libtiff's C code, so none lets an exception out.
tmsize_t ReadBytes(thandle_t handle, void *buffer, tmsize_t size)
{
    Session &session = SessionOf(handle);
    try {
        return tmsize_t(session.file.ReadUpTo(buffer, std::size_t(size)));
    } catch (const Error &) {
        session.readFailed = true;
        return -1;
    }
}

tmsize_t WriteBytes(thandle_t, void *, tmsize_t) { return -1; }

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    InputFile &file = SessionOf(handle).file;
    const std::uint64_t base = whence == SEEK_CUR ? file.position() : whence == SEEK_END ? file.size() : 0;
    file.Seek(base + offset);
    return file.position();
}

int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return SessionOf(handle).file.size(); }

int NoMap(thandle_t, void **, toff_t *) { return 0; }

void NoUnmap(thandle_t, void *, toff_t) {}

// The first error is the one that says what went wrong; nothing is printed.
int KeepError(TIFF *, void *user, const char *, const char *format, va_list arguments)
{
    Session &session = *static_cast<Session *>(user);
    if (session.error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string_view message = text;
        if (message.starts_with(kClientName) && message.substr(kClientName.size()).starts_with(": "))
            message.remove_prefix(kClientName.size() + 2);
        session.error = message;
    }
    return 1;
}

int IgnoreWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

[[noreturn]] void Fail(const Session &session)
{
    if (session.readFailed)
        throw Error("Stream read error");
    throw Error("TIFF error: " + (session.error.empty() ? std::string("the data cannot be read") : session.error));
}

[[noreturn]] void Unsupported() { throw Error("TIFF error: only grey and RGB pictures of 8 or 16 bits are read"); }

class TiffFile {
public:
    explicit TiffFile(Session &session) : session_(session), options_(TIFFOpenOptionsAlloc())
    {
        // Some of libtiff's messages bypass the handlers of a file and go to
        // the process-wide ones, which print on standard error.
        static const bool silenced = [] {
            TIFFSetErrorHandler(nullptr);
            TIFFSetWarningHandler(nullptr);
            return true;
        }();
        (void)silenced;
        if (!options_)
            throw Error("Out of system resources");
        TIFFOpenOptionsSetMaxSingleMemAlloc(options_, kMaxLibraryAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options_, KeepError, &session);
        TIFFOpenOptionsSetWarningHandlerExtR(options_, IgnoreWarning, &session);
        // "m": read through the callbacks, never mapped.
        tiff_ = TIFFClientOpenExt(kClientName.data(), "rm", &session, ReadBytes, WriteBytes, Seek, Close, Size, NoMap,
                                  NoUnmap, options_);
        if (!tiff_) {
            TIFFOpenOptionsFree(options_);
            tallyra::Fail(session);
        }
    }
    ~TiffFile()
    {
        TIFFClose(tiff_);
        TIFFOpenOptionsFree(options_);
    }
    TiffFile(const TiffFile &) = delete;
    TiffFile &operator=(const TiffFile &) = delete;

    TIFF *get() const { return tiff_; }
    [[noreturn]] void Fail() const { tallyra::Fail(session_); }

private:
    Session &session_;
    TIFFOpenOptions *options_;
    TIFF *tiff_ = nullptr;
};

struct Geometry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    bool planar = false; // stored plane by plane
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    SampleConverter::Layout layout{};
};

bool ReachesPastPicture(std::uint32_t tileSide, std::uint32_t pictureSide)
{
    const std::uint64_t wholeSteps = (std::uint64_t(pictureSide) + kTileStep - 1) / kTileStep * kTileStep;
    return tileSide > std::max<std::uint64_t>(wholeSteps, kLargestCommonTileSide);
}

Geometry ReadGeometry(const TiffFile &tiff, std::uint64_t fileBytes)
{
    TIFF *t = tiff.get();
    Geometry g;
    std::uint16_t bits = 0, format = 0, photometric = 0, planarConfig = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &g.width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &g.height)
        || !TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        tiff.Fail();
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &g.samplesPerPixel);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planarConfig);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const int colourSamples = grey ? 1 : 3;
    if ((!grey && photometric != PHOTOMETRIC_RGB) || (bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT
        || g.samplesPerPixel < colourSamples || g.samplesPerPixel > kLargestSampleCount)
        Unsupported();
    g.layout = {colourSamples, bits, photometric == PHOTOMETRIC_MINISWHITE};
    g.planar = planarConfig == PLANARCONFIG_SEPARATE && g.samplesPerPixel > 1;
    if (g.width == 0 || g.height == 0)
        tiff.Fail();
    RefuseImplausibleSize(std::uint64_t(g.width) * g.height, fileBytes);
    g.tiled = TIFFIsTiled(t);
    if (g.tiled) {
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &g.tileWidth) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &g.tileHeight)
            || g.tileWidth == 0 || g.tileHeight == 0)
            tiff.Fail();
        RefuseImplausibleSize(std::uint64_t(g.tileWidth) * g.tileHeight, fileBytes);
        if (ReachesPastPicture(g.tileWidth, g.width) || ReachesPastPicture(g.tileHeight, g.height))
            throw Error("TIFF error: the tiles are larger than the picture");
    }
    return g;
}

std::optional<std::uint64_t> MaxDecodedPerByte(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return kPackBitsRatio;
    case COMPRESSION_LZW:
        return kLzwRatio;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
        return kDeflateRatio;
    default:
        return std::nullopt;
    }
}

// Refuses, before anything of the picture's size is allocated, a picture
// that the data of its colour planes cannot decode to. For compressions of
// no known bound the buffers grow only as far as the data decodes.
void RefuseMissingImageData(const TiffFile &tiff, const Geometry &g, std::uint64_t fileBytes)
{
    TIFF *t = tiff.get();
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    const std::optional<std::uint64_t> ratio = MaxDecodedPerByte(compression);
    if (!ratio)
        return;
    const std::uint32_t pieces = g.tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    const int planesRead = g.planar ? g.layout.colourSamples : 1;
    const std::uint32_t piecesRead = g.planar ? pieces / g.samplesPerPixel * std::uint32_t(planesRead) : pieces;
    // libtiff makes up the counts of strips it chops or finds wanting; only
    // the bytes the file holds where a piece starts can be data.
    std::uint64_t dataBytes = 0;
    for (std::uint32_t piece = 0; piece < piecesRead; ++piece) {
        const std::uint64_t start = std::min<std::uint64_t>(TIFFGetStrileOffset(t, piece), fileBytes);
        dataBytes += std::min<std::uint64_t>(TIFFGetStrileByteCount(t, piece), fileBytes - start);
    }
    const int samplesRead = g.planar ? planesRead : g.samplesPerPixel;
    const std::uint64_t decodedBytes =
        std::uint64_t(g.width) * g.height * std::uint64_t(samplesRead) * std::uint64_t(g.layout.bitsPerSample / 8);
    if (decodedBytes > dataBytes * *ratio)
        throw Error("TIFF error: not enough image data");
}

PixelBuffer Buffer(std::uint64_t bytes)
{
    try {
        return PixelBuffer(bytes);
    } catch (const std::bad_alloc &) {
        throw Error("Out of system resources");
    }
}

// Hands every run of decoded samples to `visit(y, x, count, firstSample,
// samplesPerPixel, samples)`, row by row for strips, tile by tile for tiles.
// Planes that hold no colour are not decoded.
template <typename Visit>
void VisitSamples(const TiffFile &tiff, const Geometry &g, Visit &&visit)
{
    TIFF *t = tiff.get();
    const int planes = g.planar ? g.samplesPerPixel : 1;
    const int perPixel = g.planar ? 1 : g.samplesPerPixel;
    PixelBuffer buffer = Buffer(g.tiled ? TIFFTileSize64(t) : TIFFScanlineSize64(t));
    const std::uint64_t tileRowBytes = g.tiled ? TIFFTileRowSize64(t) : 0;
    for (int plane = 0; plane < planes && plane < g.layout.colourSamples; ++plane) {
        if (!g.tiled) {
            for (std::uint32_t y = 0; y < g.height; ++y) {
                if (TIFFReadScanline(t, buffer.data(), y, std::uint16_t(plane)) < 0)
                    tiff.Fail();
                visit(y, 0u, g.width, plane, perPixel, buffer.data());
            }
            continue;
        }
        for (std::uint32_t top = 0; top < g.height; top += g.tileHeight) {
            for (std::uint32_t left = 0; left < g.width; left += g.tileWidth) {
                if (TIFFReadTile(t, buffer.data(), left, top, 0, std::uint16_t(plane)) < 0)
                    tiff.Fail();
                const std::uint32_t rows = std::min(g.tileHeight, g.height - top);
                const std::uint32_t columns = std::min(g.tileWidth, g.width - left);
                for (std::uint32_t r = 0; r < rows; ++r)
                    visit(top + r, left, columns, plane, perPixel, buffer.data() + r * tileRowBytes);
            }
        }
    }
}

SixteenBitScale ScaleFor(const TiffFile &tiff, const Geometry &g, DepthScaling scaling)
{
    if (g.layout.bitsPerSample != 16 || scaling != DepthScaling::Stretch)
        return SixteenBitScale::FullRange();
    const SixteenBitScale unused = SixteenBitScale::FullRange();
    const SampleConverter counter(g.layout, unused);
    SampleHistogram histogram;
    VisitSamples(
        tiff, g,
        [&](std::uint32_t, std::uint32_t, std::uint32_t count, int firstSample, int perPixel,
            const std::uint8_t *samples) { counter.Count(samples, int(count), perPixel, firstSample, histogram); });
    return SixteenBitScale::Stretched(histogram);
}

} // namespace

Picture ReadTiffFile(const std::string &path, DepthScaling scaling)
{
    InputFile file(path);
    Session session(file);
    const TiffFile tiff(session);
    const Geometry g = ReadGeometry(tiff, file.size());
    RefuseMissingImageData(tiff, g, file.size());
    const SixteenBitScale scale = ScaleFor(tiff, g, scaling);
    const SampleConverter converter(g.layout, scale);
    Picture picture{Raster(int(g.width), int(g.height), kBlack), g.layout.bitsPerSample * g.samplesPerPixel};
    picture.sixteenBitSamples = g.layout.bitsPerSample == 16;
    Raster &raster = picture.pixels;
    VisitSamples(tiff, g,
                 [&](std::uint32_t y, std::uint32_t x, std::uint32_t count, int firstSample, int perPixel,
                     const std::uint8_t *samples) {
                     converter.Convert(samples, int(count), perPixel, firstSample,
                                       raster.Row(int(y)) + std::size_t(x) * 3);
                 });
    return picture;
}

} // namespace tallyra
