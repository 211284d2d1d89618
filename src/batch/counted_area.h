#pragma once

#include "stacks/pixel_size.h"
#include "detection/search_area.h"
#include "batch/arguments.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::batch {

// The option of the counts given per area: the size of a pixel, where the
// picture's file states none or states it wrong. --mask (kMaskOption) gives
// the area counted.
inline constexpr Option kPixelSizeOption{"--pixel-size", "", true};

// The pixel size the figures take: --pixel-size UM (µm a side, above 0)
// where given, else what the picture states, else none. Raises UsageError
// for a value that is no size.
std::optional<PixelSize> PixelSizeFrom(const Arguments &arguments, const std::optional<PixelSize> &stated);

// The area that --mask MASK.bmp marks: its pixels that are not white, as
// Tallyra's masks hold markers on white and any painted region shows.
class CountedArea {
public:
    explicit CountedArea(const std::string &path);

    int width() const { return area_.width(); }
    int height() const { return area_.height(); }
    // Whether a marker centred at (x, y) lies on the area.
    bool Holds(std::int64_t x, std::int64_t y) const
    {
        return x >= 0 && y >= 0 && x < area_.width() && y < area_.height() && area_.Contains(int(x), int(y));
    }
    // The pixels of the area within x0 <= x < x1, y0 <= y < y1.
    std::uint64_t PixelsWithin(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const;
    std::uint64_t Pixels() const { return pixels_; }

private:
    SearchArea area_;
    std::uint64_t pixels_ = 0;
};

// The area of --mask, none without it. Raises UsageError for a mask not
// named .bmp, and Error naming the mask that cannot be read.
std::optional<CountedArea> CountedAreaFrom(const Arguments &arguments);

// The columns a table gains where a pixel size is known.
inline constexpr std::array<std::string_view, 4> kDensityColumns{"area_mm2", "density_per_mm2", "pixel_size_um",
                                                                 "pixel_size_source"};

// The cells of those columns for `count` markers over `pixels` pixels of
// `size`: the area in mm², the markers per mm², the pixel size in µm
// ("0.25", or "0.25x0.3" across and down) and where it came from, each
// number to six significant digits, as far as a file's rational
// resolution holds one. Area and density are empty where the area is not
// known.
std::vector<std::string> DensityCells(std::uint64_t count, std::optional<double> pixels, const PixelSize &size);

// "%.6g": 0.3, 1.785e-05, 168067.
std::string SixDigits(double value);

} // namespace tallyra::batch
