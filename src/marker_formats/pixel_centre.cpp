#include "marker_formats/pixel_centre.h"

#include "base/error.h"
#include "base/visible_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tallyra {

namespace {

constexpr double kHalf = 0.5;

double Offset(PixelCentre centre) { return centre == PixelCentre::AtHalf ? kHalf : 0.0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::optional<std::int32_t> PixelOf(double coordinate, PixelCentre centre)
{
    if (!std::isfinite(coordinate))
        return std::nullopt;
    // floor(v + 0.5) would round 0.49999999999999994 up: the sum is inexact.
    const double shifted = coordinate - Offset(centre);
    const double whole = std::floor(shifted);
    const double pixel = shifted - whole >= kHalf ? whole + 1 : whole;
    if (pixel < double(std::numeric_limits<std::int32_t>::min())
        || pixel > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(pixel);
}

double CentreOf(std::int32_t pixel, PixelCentre centre) { return double(pixel) + Offset(centre); }

std::optional<double> ParseCoordinate(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars reads no "+"; Python and Java write one only in exponents.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int32_t PixelOfText(std::string_view text, PixelCentre centre)
{
    const auto coordinate = ParseCoordinate(text);
    if (!coordinate)
        throw Error("'" + VisibleText(text) + "' is not a number");
    const auto pixel = PixelOf(*coordinate, centre);
    if (!pixel)
        throw Error(VisibleText(text) + " lies beyond the coordinates Tallyra keeps");
    return *pixel;
}

} // namespace tallyra
