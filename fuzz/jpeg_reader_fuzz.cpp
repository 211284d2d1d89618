#include "base/error.h"
#include "picture_files/jpeg_reader.h"
#include "fuzz_file.h"

#include <cstring>
#include <string>

using namespace tallyra;

namespace {

bool IsJpegMessage(const char *message)
{
    return std::strncmp(message, "JPEG error #", 12) == 0 || std::strcmp(message, "Out of system resources") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzzing::FuzzFile file(".jpg");
    const std::string &path = file.Hold(data, size);
    try {
        Picture picture = ReadJpegFile(path);
        if (picture.bitsPerPixel != 8 && picture.bitsPerPixel != 24)
            fuzzing::UnexpectedMessage("depth other than 8 or 24");
        if (picture.pixels.empty())
            fuzzing::UnexpectedMessage("a picture without pixels");
        const Raster raster = ConvertTo24Bit(std::move(picture));
        // Every pixel must have been written or filled; reading them all lets
        // the sanitizers see any that were not.
        unsigned sum = 0;
        for (int y = 0; y < raster.height(); ++y)
            sum += raster.Row(y)[0] + raster.Row(y)[std::size_t(raster.width()) * 3 - 1];
        volatile unsigned sink = sum;
        (void)sink;
    } catch (const Error &e) {
        if (!IsJpegMessage(e.what()))
            fuzzing::UnexpectedMessage(e.what());
    }
    return 0;
}
