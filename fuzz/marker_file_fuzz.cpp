#include "base/error.h"
#include "marker_formats/marker_file_reading.h"

#include <cstdint>
#include <string_view>

using namespace tallyra;

// Any content, its format told from it as the commands tell it: only Error
// may escape, whichever reader the content reaches.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        ReadMarkerContent(std::string_view(reinterpret_cast<const char *>(data), size), {});
    } catch (const Error &) {
    }
    return 0;
}
