#include "export/jpeg_writer.h"

#include "export/picture_file.h"
#include "base/error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <vector>

#include <jpeglib.h>

namespace tallyra {

namespace {

constexpr std::size_t kOutputBufferSize = 1 << 16;

// Failures inside libjpeg come back by longjmp, so that no exception has to
// cross the library's C frames.
struct Compression {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf failed{};
    int errorCode = 0;
    std::exception_ptr writeFailure;
    PictureFile *file = nullptr;
    std::vector<JOCTET> output = std::vector<JOCTET>(kOutputBufferSize);

    Compression() = default;
    Compression(const Compression &) = delete;
    Compression &operator=(const Compression &) = delete;
    ~Compression() { jpeg_destroy_compress(&cinfo); }
};

Compression &Of(j_common_ptr cinfo)
{
    return *static_cast<Compression *>(cinfo->client_data);
}

Compression &Of(j_compress_ptr cinfo)
{
    return *static_cast<Compression *>(cinfo->client_data);
}

[[noreturn]] void FailCompression(j_common_ptr cinfo)
{
    Compression &c = Of(cinfo);
    c.errorCode = cinfo->err->msg_code;
    std::longjmp(c.failed, 1);
}

void IgnoreMessage(j_common_ptr) {}

void StartOutput(j_compress_ptr cinfo)
{
    Compression &c = Of(cinfo);
    c.destination.next_output_byte = c.output.data();
    c.destination.free_in_buffer = c.output.size();
}

// Hands `size` bytes to the file; on failure the error is kept for the
// caller and libjpeg is left by longjmp.
void Deliver(Compression &c, std::size_t size)
{
    try {
        c.file->Write(c.output.data(), size);
    } catch (...) {
        c.writeFailure = std::current_exception();
    }
    if (c.writeFailure)
        std::longjmp(c.failed, 1);
}

boolean FlushOutput(j_compress_ptr cinfo)
{
    Compression &c = Of(cinfo);
    Deliver(c, c.output.size());
    StartOutput(cinfo);
    return TRUE;
}

void EndOutput(j_compress_ptr cinfo)
{
    Compression &c = Of(cinfo);
    Deliver(c, c.output.size() - c.destination.free_in_buffer);
}

// Runs libjpeg calls; a failure among them is raised as the error it was.
template <typename Step>
void Run(Compression &c, Step step)
{
    if (setjmp(c.failed) == 0) {
        step();
        return;
    }
    if (c.writeFailure)
        std::rethrow_exception(c.writeFailure);
    throw Error("JPEG error #" + std::to_string(c.errorCode));
}

} // namespace

void WriteJpegFile(const RowSource &picture, const std::string &path)
{
    PictureFile file(path);
    Compression c;
    c.file = &file;
    c.cinfo.err = jpeg_std_error(&c.errors);
    c.errors.error_exit = FailCompression;
    c.errors.output_message = IgnoreMessage;
    c.cinfo.client_data = &c;
    Run(c, [&c] { jpeg_create_compress(&c.cinfo); });

    c.destination.init_destination = StartOutput;
    c.destination.empty_output_buffer = FlushOutput;
    c.destination.term_destination = EndOutput;
    c.cinfo.dest = &c.destination;

    const int width = picture.width();
    const int height = picture.height();
    c.cinfo.image_width = JDIMENSION(width);
    c.cinfo.image_height = JDIMENSION(height);
    c.cinfo.input_components = 3;
    c.cinfo.in_color_space = JCS_RGB;
    Run(c, [&c] {
        jpeg_set_defaults(&c.cinfo);
        c.cinfo.dct_method = JDCT_FLOAT;
        jpeg_set_quality(&c.cinfo, 90, TRUE);
        jpeg_start_compress(&c.cinfo, TRUE);
    });

    // Allocated only once libjpeg has accepted the picture's size.
    const std::size_t rowBytes = std::size_t(width) * 3;
    const int bandRows = std::min(height, kBandRows);
    std::vector<JSAMPLE> band(rowBytes * std::size_t(bandRows));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bandRows));
    for (int i = 0; i < bandRows; ++i)
        rows[std::size_t(i)] = band.data() + std::size_t(i) * rowBytes;

    for (int first = 0; first < height; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        picture.ReadRows(first, count, band.data(), rowBytes);
        Run(c, [&c, &rows, count] { jpeg_write_scanlines(&c.cinfo, rows.data(), JDIMENSION(count)); });
    }
    Run(c, [&c] { jpeg_finish_compress(&c.cinfo); });
    file.Commit();
}

} // namespace tallyra
