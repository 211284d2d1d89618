#include "microscope_files/png_reader.h"

#include "base/error.h"
#include "base/input_file.h"
#include "picture_files/claimed_size.h"
#include "microscope_files/sample_converter.h"

#include <csetjmp>
#include <new>
#include <vector>

#include <png.h>

namespace tallyra {

namespace {

constexpr int kRgbSamples = 3;
constexpr int kSixteenBits = 16;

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

Session &SessionOf(png_structp png)
{
    return *static_cast<Session *>(png_get_error_ptr(png));
}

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
            throw Error("Out of system resources");
        }
        png_set_read_fn(png_, &session, ReadBytes);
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

// Reads the header and asks for red, green and blue samples of 8 or 16 bits
// in the machine's byte order; gives the depth the file has and the passes
// it is read in. Returns false when libpng failed.
bool ReadHeader(const PngFile &file, int &fileBits, int &passes)
{
    png_structp png = file.png();
    png_infop info = file.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    fileBits = png_get_bit_depth(png, info) * png_get_channels(png, info);
    png_set_expand(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    if (png_get_bit_depth(png, info) == kSixteenBits)
        png_set_swap(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads every row, each pass of an interlaced file over the same rows.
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

std::vector<std::uint8_t> Buffer(std::size_t bytes)
{
    try {
        return std::vector<std::uint8_t>(bytes);
    } catch (const std::bad_alloc &) {
        throw Error("Out of system resources");
    }
}

} // namespace

Picture ReadPngFile(const std::string &path, DepthScaling scaling)
{
    InputFile file(path);
    Session session(file);
    const PngFile png(session);
    int fileBits = 0;
    int passes = 1;
    if (!ReadHeader(png, fileBits, passes))
        Fail(session);
    const int width = int(png_get_image_width(png.png(), png.info()));
    const int height = int(png_get_image_height(png.png(), png.info()));
    RefuseImplausibleSize(std::uint64_t(width) * std::uint64_t(height), file.size());
    const int bits = png_get_bit_depth(png.png(), png.info());
    Picture picture{Raster(width, height, kBlack), fileBits};
    Raster &raster = picture.pixels;
    if (bits != kSixteenBits) {
        if (!ReadRows(png, raster.Row(0), raster.stride(), height, passes))
            Fail(session);
        return picture;
    }
    // Interlaced files fill their rows pass by pass, so the 16-bit rows are
    // all kept until the last pass; the scale may need every sample anyway.
    const std::size_t rowBytes = std::size_t(width) * kRgbSamples * 2;
    std::vector<std::uint8_t> samples = Buffer(rowBytes * std::size_t(height));
    if (!ReadRows(png, samples.data(), rowBytes, height, passes))
        Fail(session);
    const SampleConverter::Layout layout{kRgbSamples, kSixteenBits, false};
    SampleHistogram histogram;
    if (scaling == DepthScaling::Stretch) {
        const SixteenBitScale unused = SixteenBitScale::FullRange();
        const SampleConverter counter(layout, unused);
        for (int y = 0; y < height; ++y)
            counter.Count(samples.data() + std::size_t(y) * rowBytes, width, kRgbSamples, 0, histogram);
    }
    const SixteenBitScale scale =
        scaling == DepthScaling::Stretch ? SixteenBitScale::Stretched(histogram) : SixteenBitScale::FullRange();
    const SampleConverter converter(layout, scale);
    for (int y = 0; y < height; ++y)
        converter.Convert(samples.data() + std::size_t(y) * rowBytes, width, kRgbSamples, 0, raster.Row(y));
    return picture;
}

} // namespace tallyra
