#include "detection/noise_level.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tallyra {

namespace {

constexpr std::size_t kMostSamples = std::size_t(1) << 20;
// The MAD of a normal distribution is 1 / 1.4826 of its standard deviation.
constexpr double kNormalMad = 1.4826;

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

} // namespace tallyra
