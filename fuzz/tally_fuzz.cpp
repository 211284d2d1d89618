#include "marker_input.h"
#include "markers/field_tally.h"

#include <algorithm>
#include <array>
#include <tuple>

using namespace tallyra;

namespace {

// Pictures beyond this, which the markers' extent can give, are not walked
// field by field.
constexpr std::int64_t kLargestWalked = 4096;

void CheckFields(const FieldTally &tally, std::int64_t width, std::int64_t height,
                 const std::vector<MarkerLine> &markers)
{
    std::array<std::uint64_t, 4> expected{};
    for (const MarkerLine &m : markers)
        ++expected[std::size_t(ClassIndex(m.markerClass))];
    std::array<std::uint64_t, 4> counted{};
    std::int64_t area = 0;
    std::int64_t fields = 0;
    tally.ForEachField([&](const GridField &f) {
        if (f.width <= 0 || f.height <= 0 || f.left < 0 || f.top < 0 || f.left + f.width > width
            || f.top + f.height > height)
            fuzzing::Finding("a field off the picture");
        area += f.width * f.height;
        ++fields;
        for (std::size_t c = 0; c < counted.size(); ++c)
            counted[c] += f.counts[c];
    });
    if (fields != tally.Rows() * tally.Columns() || area != width * height)
        fuzzing::Finding("the fields do not cover the picture once");
    if (fields > 0 && counted != expected)
        fuzzing::Finding("a marker counted in no field or in two");
}

} // namespace

// The first byte is the spacing, the next two the picture's width and height
// (both 0: the markers' extent); the rest is a marker file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::int32_t spacing = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char *>(data + 3), size - 3);
    const auto markers = fuzzing::MarkerLinesOf(text, text.size());
    auto [width, height] = std::pair<std::int64_t, std::int64_t>(data[1], data[2]);
    if (width == 0 && height == 0) {
        std::tie(width, height) = FieldTally::Extent(markers);
        for (const MarkerLine &m : markers)
            if (std::max<std::int64_t>(m.x, 0) >= width || std::max<std::int64_t>(m.y, 0) >= height)
                fuzzing::Finding("a marker beyond the extent");
    }
    if (FieldTally::FieldCount(spacing, width, height) > FieldTally::kMostFields) {
        try {
            FieldTally(spacing, width, height, markers);
        } catch (const Error &) {
            return 0;
        }
        fuzzing::Finding("more fields than the bound tallied");
    }
    const FieldTally tally(spacing, width, height, markers);
    if (width <= kLargestWalked && height <= kLargestWalked)
        CheckFields(tally, width, height, markers);
    return 0;
}
