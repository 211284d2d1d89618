#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "picture_reader_fuzz.h"

#include <cstring>
#include <string>

using namespace tallyra;

namespace {

bool IsBmpMessage(const char *message)
{
    return std::strcmp(message, "Bitmap image is not valid") == 0 || std::strcmp(message, "Stream read error") == 0
           || std::strcmp(message, "Out of system resources") == 0;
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
        fuzzing::TouchEveryByte(ConvertTo24Bit(std::move(picture)));
    } catch (const Error &e) {
        if (!IsBmpMessage(e.what()))
            fuzzing::UnexpectedMessage(e.what());
    }
    return 0;
}
