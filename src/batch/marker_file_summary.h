#pragma once

#include "marker_formats/marker_file_reading.h"

#include <array>
#include <cstdint>
#include <string>

namespace tallyra::batch {

// What a marker file holds: the picture it names (the image path of a
// marker text file's first line) and the markers of each class, counted
// from the markers themselves (a header's counts are not read), without
// the marker store's limit.
struct MarkerFileSummary {
    std::string image;
    std::array<std::uint64_t, 4> counts{};
    // The message of the error that stopped the reading, with all counts 0;
    // empty when the file was read to its end.
    std::string error;
};

MarkerFileSummary SummariseMarkerFile(const std::string &path, const MarkerReading &reading);

} // namespace tallyra::batch
