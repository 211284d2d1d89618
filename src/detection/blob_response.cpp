#include "detection/blob_response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tallyra {

namespace {

// With fewer samples a sigma, the weaker of two touching objects' peaks
// falls between samples and is lost.
constexpr double kFinestSigma = 3;
// Kernels reach this many sigmas, where the Gaussian has fallen to 3e-4.
constexpr double kKernelReach = 4;
// ITU-R BT.601 luma weights.
constexpr float kRedWeight = 0.299F;
constexpr float kGreenWeight = 0.587F;
constexpr float kBlueWeight = 0.114F;

// Mirrors an index into [0, n) as d c b a | a b c d | d c b a, as often as a
// short picture needs.
int Mirror(int i, int n)
{
    const int period = 2 * n;
    i %= period;
    if (i < 0)
        i += period;
    return i < n ? i : period - 1 - i;
}

// The symmetric halves, k = 0 ... reach, of a sampled Gaussian and of its
// second derivative. The derivative is corrected so that a constant gives
// 0 and x^2 gives 2, as the continuous one does: an even background then
// stays at 0 however it is sampled.
struct Kernels {
    std::vector<float> smooth;
    std::vector<float> second;

    explicit Kernels(double sigma)
    {
        const int reach = std::max(1, int(std::ceil(kKernelReach * sigma)));
        std::vector<double> g(std::size_t(reach) + 1);
        std::vector<double> g2(g.size());
        const double variance = sigma * sigma;
        for (int k = 0; k <= reach; ++k) {
            g[std::size_t(k)] = std::exp(-k * k / (2 * variance));
            g2[std::size_t(k)] = g[std::size_t(k)] * (k * k - variance) / (variance * variance);
        }
        const auto sum = [](const std::vector<double> &v, auto weight) {
            double total = v[0] * weight(0);
            for (std::size_t k = 1; k < v.size(); ++k)
                total += 2 * v[k] * weight(double(k));
            return total;
        };
        const double gSum = sum(g, [](double) { return 1.0; });
        for (double &v : g)
            v /= gSum;
        const double offset = sum(g2, [](double) { return 1.0; });
        for (std::size_t k = 0; k < g.size(); ++k)
            g2[k] -= offset * g[k];
        const double moment = sum(g2, [](double k) { return k * k; });
        for (double &v : g2)
            v *= 2 / moment;
        smooth.assign(g.begin(), g.end());
        second.assign(g2.begin(), g2.end());
    }

    int reach() const { return int(smooth.size()) - 1; }

    // ||g'' x g + g x g''|| over the plane, from the sums of the halves.
    double LaplacianNorm() const
    {
        const auto dot = [](const std::vector<float> &a, const std::vector<float> &b) {
            double total = double(a[0]) * b[0];
            for (std::size_t k = 1; k < a.size(); ++k)
                total += 2 * double(a[k]) * b[k];
            return total;
        };
        const double cross = dot(second, smooth);
        return std::sqrt(2 * dot(second, second) * dot(smooth, smooth) + 2 * cross * cross);
    }
};

// out[x] = sum over k of kernel[|k|] * padded[x + reach + k], for a padded
// row of out.size() + 2 reach samples.
void FilterRow(const float *padded, const std::vector<float> &kernel, std::vector<float> &out)
{
    const int reach = int(kernel.size()) - 1;
    const std::size_t n = out.size();
    const float centre = kernel[0];
    const float *middle = padded + reach;
    for (std::size_t x = 0; x < n; ++x)
        out[x] = centre * middle[x];
    for (int k = 1; k <= reach; ++k) {
        const float w = kernel[std::size_t(k)];
        const float *left = middle - k;
        const float *right = middle + k;
        for (std::size_t x = 0; x < n; ++x)
            out[x] += w * (left[x] + right[x]);
    }
}

// The luminance of picture rows [step y, step y + step), averaged over
// blocks of step columns; blocks cut by the picture's edge average what
// they hold.
void BlockRow(const Raster &photo, int step, int y, float *out, int width)
{
    if (step == 1) {
        const std::uint8_t *p = photo.Row(y);
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = kRedWeight * p[0] + kGreenWeight * p[1] + kBlueWeight * p[2];
        return;
    }
    std::fill(out, out + width, 0.0F);
    const int top = step * y;
    const int bottom = std::min(photo.height(), top + step);
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t *p = photo.Row(row);
        for (int x = 0; x < width; ++x) {
            const int end = std::min(photo.width(), (x + 1) * step);
            float total = 0;
            for (int column = x * step; column < end; ++column, p += 3)
                total += kRedWeight * p[0] + kGreenWeight * p[1] + kBlueWeight * p[2];
            out[x] += total;
        }
    }
    const int rows = bottom - top;
    for (int x = 0; x < width; ++x) {
        const int columns = std::min(photo.width(), (x + 1) * step) - x * step;
        out[x] /= float(rows * columns);
    }
}

} // namespace

BlobResponse::BlobResponse(const Raster &photo, double sigma, bool dark)
    : step_(std::max(1, int(sigma / kFinestSigma))),
      width_((photo.width() + step_ - 1) / step_),
      height_((photo.height() + step_ - 1) / step_)
{
    // A block average of `step` samples spreads a point by (step^2 - 1) / 12.
    const double blockSigma = std::sqrt(sigma * sigma - (step_ * step_ - 1) / 12.0) / step_;
    const Kernels kernels(blockSigma);
    const int reach = kernels.reach();
    const int band = 2 * reach + 1;
    const float scale = float(blockSigma * blockSigma) * (dark ? 1.0F : -1.0F);
    // A block's mean of step^2 samples has 1 / step of their noise.
    noiseGain_ = blockSigma * blockSigma * kernels.LaplacianNorm() / step_;

    values_.resize(std::size_t(width_) * std::size_t(height_));
    std::vector<float> padded(std::size_t(width_) + 2 * std::size_t(reach));
    const auto columns = static_cast<std::size_t>(width_);
    std::vector<float> block(columns);
    // Rows smoothed across, and rows differentiated twice across, for the
    // band of rows that the next output row needs, each at row % band.
    std::vector<std::vector<float>> smoothRows(static_cast<std::size_t>(band), std::vector<float>(columns));
    std::vector<std::vector<float>> secondRows(smoothRows);
    int rowsFiltered = 0;
    const auto filterNextRow = [&] {
        BlockRow(photo, step_, rowsFiltered, block.data(), width_);
        for (int x = -reach; x < width_ + reach; ++x)
            padded[std::size_t(x + reach)] = block[std::size_t(Mirror(x, width_))];
        const std::size_t slot = std::size_t(rowsFiltered % band);
        FilterRow(padded.data(), kernels.smooth, smoothRows[slot]);
        FilterRow(padded.data(), kernels.second, secondRows[slot]);
        ++rowsFiltered;
    };

    std::vector<float> sum(columns);
    for (int y = 0; y < height_; ++y) {
        while (rowsFiltered < std::min(height_, y + reach + 1))
            filterNextRow();
        const auto slot = [&](int row) { return std::size_t(Mirror(row, height_) % band); };
        // d2/dy2 of the rows smoothed across, plus the smoothing down of the
        // rows differentiated across; the kernels are even, so rows at equal
        // distances above and below share a product.
        {
            const float *across = smoothRows[slot(y)].data();
            const float *twice = secondRows[slot(y)].data();
            const float second = kernels.second[0];
            const float smooth = kernels.smooth[0];
            for (int x = 0; x < width_; ++x)
                sum[std::size_t(x)] = second * across[x] + smooth * twice[x];
        }
        for (int k = 1; k <= reach; ++k) {
            const float *acrossAbove = smoothRows[slot(y - k)].data();
            const float *acrossBelow = smoothRows[slot(y + k)].data();
            const float *twiceAbove = secondRows[slot(y - k)].data();
            const float *twiceBelow = secondRows[slot(y + k)].data();
            const float second = kernels.second[std::size_t(k)];
            const float smooth = kernels.smooth[std::size_t(k)];
            for (int x = 0; x < width_; ++x)
                sum[std::size_t(x)] +=
                    second * (acrossAbove[x] + acrossBelow[x]) + smooth * (twiceAbove[x] + twiceBelow[x]);
        }
        float *out = values_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = 0; x < width_; ++x)
            out[x] = scale * sum[std::size_t(x)];
    }
}

} // namespace tallyra
