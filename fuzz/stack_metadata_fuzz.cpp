#include "stacks/imagej_metadata.h"
#include "stacks/ome_metadata.h"

#include <algorithm>
#include <string_view>

using namespace tallyra;

namespace {

constexpr int kPageCounts = 64;

} // namespace

// The first byte picks the parser and the page count; the rest is the text of
// a description, or ImageJ's binary metadata with its byte counts in front.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        ParseImageJDescription(text);
        break;
    case 1:
        ParseOmeXml(text, data[0] % kPageCounts, "a.ome.tif");
        break;
    default: {
        TiffMetadata metadata;
        const std::size_t counts = std::min<std::size_t>(text.size() / 4, data[0] % 8);
        for (std::size_t k = 0; k < counts; ++k)
            metadata.imagejByteCounts.push_back(std::uint32_t(std::uint8_t(text[4 * k])) * 256
                                                + std::uint8_t(text[4 * k + 1]));
        metadata.imagejData.assign(data + 1 + 4 * counts, data + size);
        ImageJLookupTables(metadata);
        break;
    }
    }
    return 0;
}
