#pragma once

#include "base/error.h"
#include "marker_formats/foreign_count.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::fuzzing {

// The points of each class, each list sorted, the lists sorted: what a
// count holds whatever its order and the names of its classes.
inline std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> ClassesOfPoints(const ForeignCount &count)
{
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> classes(count.classes.size());
    for (const ForeignMarker &m : count.markers) {
        if (m.classIndex >= classes.size()) {
            std::fprintf(stderr, "a marker of a class the count lacks\n");
            std::abort();
        }
        classes[m.classIndex].emplace_back(m.x, m.y);
    }
    for (auto &points : classes)
        std::sort(points.begin(), points.end());
    std::erase_if(classes, [](const auto &points) { return points.empty(); });
    std::sort(classes.begin(), classes.end());
    return classes;
}

// A reader may fail only with Error; what it reads, written by the
// format's writer and read again, must hold the same points in the same
// classes.
template <typename Read, typename Write>
void CheckReadAndRoundTrip(const std::uint8_t *data, std::size_t size, Read read, Write write)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    ForeignCount count;
    try {
        count = read(text);
    } catch (const Error &) {
        return;
    }
    ForeignCount again;
    const std::string written = write(count);
    try {
        again = read(written);
    } catch (const Error &e) {
        std::fprintf(stderr, "a written file is refused: %s\n", e.what());
        std::abort();
    }
    if (ClassesOfPoints(again) != ClassesOfPoints(count)) {
        std::fprintf(stderr, "a written file reads back otherwise\n");
        std::abort();
    }
}

} // namespace tallyra::fuzzing
