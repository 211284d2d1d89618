#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tallyra::batch {

// What a marker text file holds: the image path of its first line and the
// markers of each class, counted from the marker lines (the header counts
// are not read), without the marker store's limit.
struct MarkerFileSummary {
    std::string image;
    std::array<std::uint64_t, 4> counts{};
    // The message of the error that stopped the reading, with all counts 0;
    // empty when the file was read to its end.
    std::string error;
};

MarkerFileSummary SummariseMarkerFile(const std::string &path);

} // namespace tallyra::batch
