#include "export/jpeg_writer.h"

#include "base/jpeg_error_trap.h"
#include "export/picture_file.h"

#include <algorithm>
#include <vector>

namespace tallyra {

namespace {

constexpr std::size_t kOutputBufferSize = 1 << 16;

struct Compression {
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap;
    jpeg_destination_mgr destination{};
    PictureFile *file = nullptr;
    std::vector<JOCTET> output = std::vector<JOCTET>(kOutputBufferSize);

    Compression() = default;
    Compression(const Compression &) = delete;
    Compression &operator=(const Compression &) = delete;
    ~Compression() { jpeg_destroy_compress(&cinfo); }
};

Compression &Of(j_compress_ptr cinfo) { return *static_cast<Compression *>(cinfo->client_data); }

void StartOutput(j_compress_ptr cinfo)
{
    Compression &c = Of(cinfo);
    c.destination.next_output_byte = c.output.data();
    c.destination.free_in_buffer = c.output.size();
}

void Deliver(Compression &c, std::size_t size)
{
    c.trap.RunCallback([&c, size] { c.file->Write(c.output.data(), size); });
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

} // namespace

void WriteJpegFile(const RowSource &picture, const std::string &path)
{
    PictureFile file(path);
    Compression c;
    c.file = &file;
    c.cinfo.err = c.trap.Manager();
    c.cinfo.client_data = &c;
    c.trap.Run([&c] { jpeg_create_compress(&c.cinfo); });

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
    c.trap.Run([&c] {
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
        c.trap.Run([&c, &rows, count] { jpeg_write_scanlines(&c.cinfo, rows.data(), JDIMENSION(count)); });
    }
    c.trap.Run([&c] { jpeg_finish_compress(&c.cinfo); });
    file.Commit();
}

} // namespace tallyra
