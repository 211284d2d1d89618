#pragma once

#include "base/raster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tallyra::reader_testing {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it.
class Scratch {
public:
    Scratch()
    {
        static std::atomic<int> serial{0};
        path_ = fs::temp_directory_path()
                / ("tallyra-reader-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

    std::string Write(const std::string &name, const std::string &bytes) const
    {
        const std::string path = *this / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    fs::path path_;
};

inline std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

} // namespace tallyra::reader_testing
