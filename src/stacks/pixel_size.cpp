#include "stacks/pixel_size.h"

#include "stacks/ascii_lower.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tallyra {

namespace {

// Lengths by their names, in micrometres.
constexpr std::array<std::pair<std::string_view, double>, 16> kUnits{{
    {"micron", 1},
    {"microns", 1},
    {"micrometer", 1},
    {"micrometre", 1},
    {"um", 1},
    {"\xC2\xB5m", 1}, // µm, micro sign
    {"\xCE\xBCm", 1}, // μm, Greek mu
    {"\\u00b5m", 1},  // how ImageJ escapes µm in its description
    {"nm", 1e-3},
    {"\xC3\x85", 1e-4}, // Å
    {"mm", 1e3},
    {"cm", 1e4},
    {"m", 1e6},
    {"meter", 1e6},
    {"metre", 1e6},
    {"\xB5m", 1}, // µm in Latin-1
}};

bool Usable(double value) { return std::isfinite(value) && value > 0; }

} // namespace

std::string PixelSizeSourceText(PixelSizeSource source)
{
    switch (source) {
    case PixelSizeSource::ImageJ:
        return "ImageJ metadata";
    case PixelSizeSource::Ome:
        return "OME metadata";
    case PixelSizeSource::ResolutionTags:
        return "TIFF resolution (pixels per cm)";
    case PixelSizeSource::Given:
        break;
    }
    return "given";
}

std::optional<double> MicronsPerUnit(std::string_view unit)
{
    const std::string lower = AsciiLower(unit);
    const auto *found = std::find_if(kUnits.begin(), kUnits.end(), [&](const auto &u) { return u.first == lower; });
    if (found == kUnits.end())
        return std::nullopt;
    return found->second;
}

std::optional<PixelSize> PixelSizeFromResolution(double xPixelsPerUnit, double yPixelsPerUnit, std::string_view unit,
                                                 PixelSizeSource source)
{
    const std::optional<double> microns = MicronsPerUnit(unit);
    if (!microns || !Usable(xPixelsPerUnit) || !Usable(yPixelsPerUnit))
        return std::nullopt;
    const PixelSize size{*microns / xPixelsPerUnit, *microns / yPixelsPerUnit, source};
    if (!Usable(size.xMicrons) || !Usable(size.yMicrons))
        return std::nullopt;
    return size;
}

} // namespace tallyra
