#pragma once

#include "base/raster.h"
#include "support/test_support.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tallyra::testing {

inline std::string Hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Rows top first, "rrggbb" per pixel, so that a failure shows where the
// pictures differ.
inline std::string Describe(const Raster &raster)
{
    std::string text;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x)
            text += (x ? " " : "") + Hex(raster.Pixel(x, y));
        text += "\n";
    }
    return text;
}

inline std::string Describe(const std::vector<std::vector<Rgb>> &rows)
{
    std::string text;
    for (const auto &row : rows) {
        for (std::size_t x = 0; x < row.size(); ++x)
            text += (x ? " " : "") + Hex(row[x]);
        text += "\n";
    }
    return text;
}

} // namespace tallyra::testing
