#pragma once

#include "base/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace tallyra::testing {

// How the light of discs that overlap combines: it adds up, as that of
// cells lying over each other does, or the brighter shows, as where nuclei
// abut.
enum class DiscLight { Adds, Abutting };

// A grey picture with soft-edged discs of `diameter` at `centres`,
// `contrast` above (or, dark, below) a level field, without noise.
inline Raster Discs(int width, int height, double diameter, const std::vector<std::pair<double, double>> &centres,
                    double contrast = 120, bool dark = false, DiscLight light = DiscLight::Adds)
{
    Raster raster(width, height);
    const double field = dark ? 220 : 30;
    const double radius = diameter / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (const auto &[cx, cy] : centres) {
                const double disc =
                    0.5 * std::erfc((std::hypot(x - cx, y - cy) - radius) / (std::numbers::sqrt2 * radius / 4));
                v = light == DiscLight::Adds ? v + disc : std::max(v, disc);
            }
            const auto level =
                std::uint8_t(std::lround(std::clamp(field + (dark ? -contrast : contrast) * v, 0.0, 255.0)));
            raster.SetPixel(x, y, {level, level, level});
        }
    return raster;
}

// An ellipse with its centre, radius across and radius down.
struct Ellipse {
    double x;
    double y;
    double across;
    double down;
};

// A grey picture with soft-edged ellipses 120 above a level field of 30,
// as long nuclei are, without noise.
inline Raster Ellipses(int width, int height, const std::vector<Ellipse> &ellipses)
{
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (const Ellipse &e : ellipses) {
                const double shortest = std::min(e.across, e.down);
                const double r = std::hypot((x - e.x) / e.across, (y - e.y) / e.down);
                v += 0.5 * std::erfc((r - 1) * shortest / (std::numbers::sqrt2 * shortest / 4));
            }
            const auto level = std::uint8_t(std::lround(30 + 120 * std::min(v, 1.0)));
            raster.SetPixel(x, y, {level, level, level});
        }
    return raster;
}

} // namespace tallyra::testing
