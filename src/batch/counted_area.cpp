/*
 * Turns a number of markers into a density: settles the size of a pixel, counts the pixels that a
 * mask marks, and formats area, density and pixel size as table cells. These parts do not call one
 * another; the caller carries the pixel size and the pixel count to DensityCells.
 */
#include "batch/counted_area.h"

#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "batch/picture_arguments.h"

#include <algorithm>
#include <cstdio>

namespace tallyra::batch {

namespace {

constexpr double kSquareMicronsPerSquareMillimetre = 1e6;

} // namespace

std::optional<PixelSize> PixelSizeFrom(const Arguments &arguments, const std::optional<PixelSize> &stated)
{
    // The option overrides what the file states, and its one number serves both across and down.
    const auto text = arguments.Value(kPixelSizeOption.name);
    if (!text)
        return stated;
    const std::optional<double> microns = FiniteDecimal(*text);
    if (!microns || *microns <= 0)
        throw UsageError("option --pixel-size takes the size of a pixel in micrometres, above 0, not '" + *text + "'");
    return PixelSize{*microns, *microns, PixelSizeSource::Given};
}

CountedArea::CountedArea(const std::string &path) : area_(ConvertTo24Bit(ReadBmpFile(path)))
{
    // Counted once here, so that Pixels() need not walk the mask again; area_ must be loaded by
    // now.
    pixels_ = PixelsWithin(0, 0, area_.width(), area_.height());
}

std::uint64_t CountedArea::PixelsWithin(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const
{
    // Clipping first keeps the int casts below in range and makes a rectangle wholly outside the
    // mask count 0.
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, area_.width());
    y1 = std::min<std::int64_t>(y1, area_.height());
    std::uint64_t pixels = 0;
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x)
            pixels += area_.Contains(int(x), int(y)) ? 1 : 0;
    return pixels;
}

std::optional<CountedArea> CountedAreaFrom(const Arguments &arguments)
{
    const auto path = MaskFrom(arguments);
    if (!path)
        return std::nullopt;
    std::optional<CountedArea> area;
    NamingFile(*path, [&] { area.emplace(*path); });
    return area;
}

std::string SixDigits(double value)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6g", value);
    return text.data();
}

std::vector<std::string> DensityCells(std::uint64_t count, std::optional<double> pixels, const PixelSize &size)
{
    std::vector<std::string> cells(kDensityColumns.size());
    if (pixels) {
        // 1,000,000 pixels of 0.5 by 0.5 µm give 0.25 mm²; 50 markers there give 200 per mm².
        const double area = *pixels * size.xMicrons * size.yMicrons / kSquareMicronsPerSquareMillimetre;
        cells[0] = SixDigits(area);
        if (area > 0)
            cells[1] = SixDigits(double(count) / area);
    }
    cells[2] = SixDigits(size.xMicrons);
    // The texts are compared, not the numbers, so sizes that agree to six digits are shown as one.
    if (const std::string down = SixDigits(size.yMicrons); down != cells[2])
        cells[2].append("x").append(down);
    cells[3] = PixelSizeSourceText(size.source);
    return cells;
}

} // namespace tallyra::batch
