/*
 * Lets the markers vote on whether the marked objects are darker than the picture. The median of
 * an evenly spaced sample stands for the ground, and each marker inside the picture compares the
 * mean of its neighbourhood with it.
 */
#include "proposals/marker_polarity.h"

#include "detection/luminance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tallyra {

namespace {

float MedianLuminance(const Raster &photo)
{
    const double area = double(photo.width()) * photo.height();
    // A 4000 x 3000 picture has about 183 pixels per sample wanted; the root, 13.5, rounds up to a
    // step of 14.
    const int step = std::max(1, int(std::ceil(std::sqrt(area / kPolaritySamples))));
    std::vector<float> samples;
    for (int y = step / 2; y < photo.height(); y += step)
        for (int x = step / 2; x < photo.width(); x += step)
            samples.push_back(Luminance(photo.Row(y) + std::size_t(x) * 3));
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

float LuminanceAround(const Raster &photo, int x, int y)
{
    float sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (photo.Contains(x + dx, y + dy)) {
                sum += Luminance(photo.Row(y + dy) + std::size_t(x + dx) * 3);
                ++n;
            }
    // The caller has checked that the centre lies inside, so n is at least 1; in a corner it is 4.
    return sum / float(n);
}

} // namespace

bool MarkersOnDarkObjects(const Raster &photo, std::span<const MarkedPlace> markers)
{
    if (photo.empty())
        return false;
    const float ground = MedianLuminance(photo);
    std::size_t inside = 0;
    std::size_t darker = 0;
    for (const MarkedPlace &m : markers) {
        if (!photo.Contains(m.x, m.y))
            continue;
        ++inside;
        if (LuminanceAround(photo, m.x, m.y) < ground)
            ++darker;
    }
    // A tie is not a majority: 2 of 4 gives false, and so does having no marker inside.
    return 2 * darker > inside;
}

} // namespace tallyra
