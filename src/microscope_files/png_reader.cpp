#include "microscope_files/png_reader.h"

#include "base/error.h"
#include "base/input_file.h"
#include "base/pixel_buffer.h"
#include "picture_files/claimed_size.h"
#include "picture_files/picture_limits.h"
#include "microscope_files/sample_converter.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace tallyra {

namespace {

constexpr int kRgbSamples = 3;
constexpr int kSixteenBits = 16;
constexpr int kBitsPerByte = 8;
// Deflate, PNG's only compression, gives at most 1,032 bytes for a byte
// of data: a match of 258 bytes coded in two bits.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// The most libpng may allocate for one chunk: a 44-byte file whose text
// chunk claimed 2 GB once made it ask for all of that.
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;
// Of the chunks libpng keeps (text, suggested palettes), none is needed.
constexpr png_uint_32 kMaxChunksKept = 32;
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kChunkCrcBytes = 4;
constexpr char kImageDataChunk[] = "IDAT";
constexpr char kEndChunk[] = "IEND";

// What libpng's callbacks reach. libpng must not return from its error
// callback; it jumps back to the step that called it. Each step below calls
// setjmp itself and holds no object with a destructor, so the jump skips
// nothing but libpng's own C frames.
struct Session {
    explicit Session(InputFile &input) : file(input) {}

    InputFile &file;
    std::string error;
    bool readFailed = false;
};

Session &SessionOf(png_structp png) { return *static_cast<Session *>(png_get_error_ptr(png)); }

void KeepErrorAndJump(png_structp png, png_const_charp message)
{
    Session &session = SessionOf(png);
    if (session.error.empty())
        session.error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep buffer, png_size_t size)
{
    Session &session = *static_cast<Session *>(png_get_io_ptr(png));
    bool complete = false;
    try {
        complete = session.file.ReadUpTo(buffer, size) == size;
    } catch (const Error &) {
        session.readFailed = true;
    }
    // Outside the handler: the jump must not leave a caught exception behind.
    if (!complete)
        png_error(png, "the file ends early");
}

[[noreturn]] void Fail(const Session &session)
{
    if (session.readFailed)
        throw Error("Stream read error");
    throw Error("PNG error: " + session.error);
}

class PngFile {
public:
    explicit PngFile(Session &session)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, KeepErrorAndJump, IgnoreWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            png_destroy_read_struct(png_ ? &png_ : nullptr, nullptr, nullptr);
            throw Error(kOutOfSystemResources);
        }
        png_set_read_fn(png_, &session, ReadBytes);
        png_set_user_limits(png_, kMaxPictureSide, kMaxPictureSide);
        png_set_chunk_malloc_max(png_, kMaxChunkBytes);
        png_set_chunk_cache_max(png_, kMaxChunksKept);
        // Every ancillary chunk but the transparency is skipped unread.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    }
    ~PngFile() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngFile(const PngFile &) = delete;
    PngFile &operator=(const PngFile &) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

std::uint64_t BigEndian32(const std::uint8_t *bytes)
{
    return std::uint64_t(bytes[0]) << 24 | std::uint64_t(bytes[1]) << 16 | std::uint64_t(bytes[2]) << 8 | bytes[3];
}

// The bytes of compressed image data the file holds, from its chunk
// headers alone; 0 for a file that is no PNG. Leaves the file at its start.
std::uint64_t ImageDataBytes(InputFile &file)
{
    std::array<std::uint8_t, kSignature.size()> signature{};
    std::uint64_t total = 0;
    if (file.ReadUpTo(signature.data(), signature.size()) == signature.size() && signature == kSignature) {
        std::uint8_t header[kChunkHeaderBytes];
        for (std::uint64_t at = kSignature.size(); file.ReadUpTo(header, sizeof header) == sizeof header;) {
            const std::uint64_t length = BigEndian32(header);
            const char *type = reinterpret_cast<const char *>(header + 4);
            if (std::memcmp(type, kImageDataChunk, 4) == 0)
                total += std::min(length, file.remaining());
            if (std::memcmp(type, kEndChunk, 4) == 0)
                break;
            at += kChunkHeaderBytes + length + kChunkCrcBytes;
            file.Seek(at);
        }
    }
    file.Seek(0);
    return total;
}

// Reads the header and gives the depth the file has. Returns false when
// libpng failed.
bool ReadHeader(const PngFile &file, int &fileBits)
{
    png_structp png = file.png();
    png_infop info = file.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    fileBits = png_get_bit_depth(png, info) * png_get_channels(png, info);
    return true;
}

// Asks for red, green and blue samples of 8 or 16 bits in the machine's
// byte order; gives the passes the file is read in. libpng's row buffers
// are allocated here, so only once the size is known to be plausible.
// Returns false when libpng failed.
bool AskForRgb(const PngFile &file, int &passes)
{
    png_structp png = file.png();
    png_infop info = file.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    if (png_get_bit_depth(png, info) == kSixteenBits)
        png_set_swap(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads `height` rows, each pass of an interlaced file over the same rows.
bool ReadRows(const PngFile &file, std::uint8_t *first, std::size_t stride, int height, int passes)
{
    png_structp png = file.png();
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, first + std::size_t(y) * stride, nullptr);
    return true;
}

// Raises libpng's own message, before anything of the picture's size is
// allocated, where the image data cannot hold the picture claimed: libpng
// would give it only once it had decoded all there is.
void RefuseMissingImageData(std::uint64_t pixels, int fileBits, std::uint64_t imageDataBytes)
{
    if (pixels * std::uint64_t(fileBits) / kBitsPerByte > imageDataBytes * kMaxDeflateRatio)
        throw Error("PNG error: Not enough image data");
}

} // namespace

Picture ReadPngFile(const std::string &path, DepthScaling scaling)
{
    InputFile file(path);
    const std::uint64_t imageDataBytes = ImageDataBytes(file);
    Session session(file);
    const PngFile png(session);
    int fileBits = 0;
    if (!ReadHeader(png, fileBits))
        Fail(session);
    const int width = int(png_get_image_width(png.png(), png.info()));
    const int height = int(png_get_image_height(png.png(), png.info()));
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    RefuseImplausibleSize(pixels, file.size());
    RefuseMissingImageData(pixels, fileBits, imageDataBytes);
    int passes = 1;
    if (!AskForRgb(png, passes))
        Fail(session);
    const int bits = png_get_bit_depth(png.png(), png.info());
    Picture picture{Raster(width, height, kBlack), fileBits};
    Raster &raster = picture.pixels;
    if (bits != kSixteenBits) {
        if (!ReadRows(png, raster.Row(0), raster.stride(), height, passes))
            Fail(session);
        return picture;
    }
    picture.sixteenBitSamples = true;
    const SampleConverter::Layout layout{kRgbSamples, kSixteenBits, false};
    const std::size_t rowBytes = std::size_t(width) * kRgbSamples * 2;
    if (passes == 1 && scaling == DepthScaling::FullRange) {
        const SampleScale scale = SampleScale::FullRange(kSixteenBits);
        const SampleConverter converter(layout, scale);
        PixelBuffer row = AllocatePixels(rowBytes);
        for (int y = 0; y < height; ++y) {
            if (!ReadRows(png, row.data(), 0, 1, passes))
                Fail(session);
            converter.Convert(row.data(), width, kRgbSamples, 0, raster.Row(y));
        }
        return picture;
    }
    // Interlaced files fill their rows pass by pass, so their 16-bit rows
    // are all kept until the last pass; the stretch needs every sample.
    PixelBuffer samples = AllocatePixels(rowBytes * std::size_t(height));
    if (!ReadRows(png, samples.data(), rowBytes, height, passes))
        Fail(session);
    SampleHistogram histogram;
    if (scaling == DepthScaling::Stretch) {
        const SampleScale unused = SampleScale::FullRange(kSixteenBits);
        const SampleConverter counter(layout, unused);
        for (int y = 0; y < height; ++y)
            counter.Count(samples.data() + std::size_t(y) * rowBytes, width, kRgbSamples, 0, histogram);
    }
    const SampleScale scale = scaling == DepthScaling::Stretch ? SampleScale::Stretched(histogram, kSixteenBits)
                                                               : SampleScale::FullRange(kSixteenBits);
    const SampleConverter converter(layout, scale);
    for (int y = 0; y < height; ++y)
        converter.Convert(samples.data() + std::size_t(y) * rowBytes, width, kRgbSamples, 0, raster.Row(y));
    return picture;
}

} // namespace tallyra
