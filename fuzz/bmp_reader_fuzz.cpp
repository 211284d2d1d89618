#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "fuzz_file.h"

#include <cstring>
#include <string>

using namespace tallyra;

namespace {

bool IsBmpMessage(const char *message)
{
    return std::strcmp(message, "Bitmap image is not valid") == 0 || std::strcmp(message, "Stream read error") == 0
           || std::strcmp(message, "Out of system resources") == 0;
}

// Sums every byte of the picture, so that reading uninitialised or freed
// pixels shows under the sanitizers even where nothing else reads them.
unsigned Touch(const Raster &raster)
{
    unsigned sum = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (std::size_t i = 0; i < std::size_t(raster.width()) * 3; ++i)
            sum += raster.Row(y)[i];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzzing::FuzzFile file(".bmp");
    const std::string &path = file.Hold(data, size);
    try {
        Picture picture = ReadBmpFile(path);
        const int bits = picture.bitsPerPixel;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            fuzzing::UnexpectedMessage("depth outside 1, 4, 8, 16, 24, 32");
        const Raster raster = ConvertTo24Bit(std::move(picture));
        volatile unsigned sink = Touch(raster);
        (void)sink;
    } catch (const Error &e) {
        if (!IsBmpMessage(e.what()))
            fuzzing::UnexpectedMessage(e.what());
    }
    return 0;
}
