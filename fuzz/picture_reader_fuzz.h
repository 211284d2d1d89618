#pragma once

#include "base/error.h"
#include "picture_files/picture.h"
#include "fuzz_file.h"

#include <cstring>
#include <string_view>

namespace tallyra::fuzzing {

// Sums every byte of the picture, so that reading uninitialised or freed
// pixels shows under the sanitizers even where nothing else reads them.
inline void TouchEveryByte(const Raster &raster)
{
    unsigned sum = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (std::size_t i = 0; i < std::size_t(raster.width()) * 3; ++i)
            sum += raster.Row(y)[i];
    volatile unsigned sink = sum;
    (void)sink;
}

// A reader may only fail with "Stream read error", "Out of system
// resources" or its library's message, which begins with `libraryPrefix`.
inline void ExpectReaderMessage(const Error &e, std::string_view libraryPrefix)
{
    const std::string_view message = e.what();
    if (message != "Stream read error" && message != "Out of system resources"
        && !(message.starts_with(libraryPrefix) && message.size() > libraryPrefix.size()))
        UnexpectedMessage(e.what());
}

// Reads the input as a picture file and touches every byte of the picture.
template <typename Read>
void ReadPicture(const FuzzFile &file, const std::uint8_t *data, std::size_t size, Read &&read,
                 std::string_view libraryPrefix)
{
    const std::string &path = file.Hold(data, size);
    try {
        const Raster raster = ConvertTo24Bit(read(path));
        if (raster.empty())
            UnexpectedMessage("a picture without pixels");
        TouchEveryByte(raster);
    } catch (const Error &e) {
        ExpectReaderMessage(e, libraryPrefix);
    }
}

} // namespace tallyra::fuzzing
