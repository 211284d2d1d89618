#include "detection/noise_level.h"

#include "detection/luminance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tallyra {

namespace {

constexpr std::size_t kMostSamples = std::size_t(1) << 20;
// The MAD of a normal distribution is 1 / 1.4826 of its standard deviation.
constexpr double kNormalMad = 1.4826;
// The square root of the sum of the squares of Immerkaer's weights.
constexpr double kFilterGain = 6;

float Median(std::vector<float> &v)
{
    const auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

} // namespace

double RobustSpread(const std::vector<float> &values)
{
    if (values.empty())
        return 0;
    const std::size_t stride = (values.size() + kMostSamples - 1) / kMostSamples;
    std::vector<float> sample;
    sample.reserve(values.size() / stride + 1);
    for (std::size_t i = 0; i < values.size(); i += stride)
        sample.push_back(values[i]);
    const float median = Median(sample);
    for (float &v : sample)
        v = std::abs(v - median);
    return kNormalMad * Median(sample);
}

double FinestScaleNoise(const Raster &photo)
{
    const int columns = photo.width() - 2;
    const int rows = photo.height() - 2;
    if (columns < 1 || rows < 1)
        return 0;
    // The same stride across and down keeps the lattice even.
    const double pixels = double(columns) * double(rows);
    const int stride = std::max(1, int(std::ceil(std::sqrt(pixels / double(kMostSamples)))));
    std::vector<float> filtered;
    filtered.reserve(std::size_t((columns + stride - 1) / stride) * std::size_t((rows + stride - 1) / stride));
    for (int y = 1; y <= rows; y += stride) {
        std::array<const std::uint8_t *, 3> row{photo.Row(y - 1), photo.Row(y), photo.Row(y + 1)};
        const auto at = [&](int r, int x) { return Luminance(row[std::size_t(r)] + std::size_t(x) * 3); };
        for (int x = 1; x <= columns; x += stride) {
            const float corners = at(0, x - 1) + at(0, x + 1) + at(2, x - 1) + at(2, x + 1);
            const float sides = at(0, x) + at(2, x) + at(1, x - 1) + at(1, x + 1);
            filtered.push_back(corners - 2 * sides + 4 * at(1, x));
        }
    }
    return RobustSpread(filtered) / kFilterGain;
}

} // namespace tallyra
