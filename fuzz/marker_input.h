#pragma once

#include "base/byte_reader.h"
#include "base/error.h"
#include "markers/marker_line.h"
#include "markers/marker_text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace tallyra::fuzzing {

// The marker lines of `text` up to the first malformed number, the only
// message a marker file may fail with, at most `limit` of them.
inline std::vector<MarkerLine> MarkerLinesOf(std::string_view text, std::size_t limit)
{
    std::size_t offset = 0;
    ByteReader reader([&](std::uint8_t *buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, text.size() - offset);
        std::memcpy(buffer, text.data() + offset, count);
        offset += count;
        return count;
    });
    std::vector<MarkerLine> lines;
    try {
        ForEachMarkerLine(reader, [&lines, limit](const MarkerLine &m) {
            if (lines.size() < limit)
                lines.push_back(m);
        });
    } catch (const Error &e) {
        if (std::string_view(e.what()) != "Invalid numeric input") {
            std::fprintf(stderr, "unexpected message: %s\n", e.what());
            std::abort();
        }
    }
    return lines;
}

[[noreturn]] inline void Finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace tallyra::fuzzing
