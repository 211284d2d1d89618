#include "detection/blob_response.h"

#include "detection/luminance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tallyra {

namespace {

// With fewer samples a sigma, the weaker of two touching objects' peaks
// falls between samples and is lost.
constexpr double kFinestSigma = 3;
// Kernels reach this many sigmas, where the Gaussian has fallen to 3e-4.
constexpr double kKernelReach = 4;
// Rows between two looks at the run.
constexpr int kRowsBetweenReports = 64;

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

// The symmetric half, k = 0 ... reach, of a sampled Gaussian of sum 1.
std::vector<float> GaussianHalf(double sigma)
{
    const int reach = std::max(1, int(std::ceil(kKernelReach * sigma)));
    std::vector<double> g(std::size_t(reach) + 1);
    for (int k = 0; k <= reach; ++k)
        g[std::size_t(k)] = std::exp(-k * k / (2 * sigma * sigma));
    double sum = g[0];
    for (std::size_t k = 1; k < g.size(); ++k)
        sum += 2 * g[k];
    for (double &v : g)
        v /= sum;
    return {g.begin(), g.end()};
}

// The norm over the plane of the 5-point Laplacian of g x g, from the half
// g of an even kernel: with d the second difference of g, the kernel is
// d x g + g x d.
double LaplacianNorm(const std::vector<float> &half)
{
    const int reach = int(half.size()) - 1;
    const auto g = [&](int k) { return std::abs(k) <= reach ? double(half[std::size_t(std::abs(k))]) : 0.0; };
    double gg = 0;
    double dd = 0;
    double dg = 0;
    for (int k = -reach - 1; k <= reach + 1; ++k) {
        const double d = g(k - 1) + g(k + 1) - 2 * g(k);
        gg += g(k) * g(k);
        dd += d * d;
        dg += d * g(k);
    }
    return std::sqrt(2 * dd * gg + 2 * dg * dg);
}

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
            out[x] = Luminance(p);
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
                total += Luminance(p);
            out[x] += total;
        }
    }
    const int rows = bottom - top;
    for (int x = 0; x < width; ++x) {
        const int columns = std::min(photo.width(), (x + 1) * step) - x * step;
        out[x] /= float(rows * columns);
    }
}

int StepFor(double sigma, double samplesASigma) { return std::max(1, int(sigma / samplesASigma)); }

// The Gaussian's sigma in blocks of `step` pixels: a block average of
// `step` samples spreads a point by (step^2 - 1) / 12.
double BlockSigma(double sigma, int step) { return std::sqrt(sigma * sigma - (step * step - 1) / 12.0) / step; }

// The block averages of the picture's luminance from block (x0, y0) on, of
// a picture mirrored beyond its edges as BlobResponse mirrors it, `size`
// blocks square, row by row.
std::vector<float> BlockPatch(const Raster &photo, int step, int x0, int y0, int size)
{
    const int columns = (photo.width() + step - 1) / step;
    const int rows = (photo.height() + step - 1) / step;
    std::vector<float> patch;
    patch.reserve(std::size_t(size) * std::size_t(size));
    for (int j = 0; j < size; ++j) {
        const int by = Mirror(y0 + j, rows);
        const int bottom = std::min(photo.height(), (by + 1) * step);
        for (int i = 0; i < size; ++i) {
            const int bx = Mirror(x0 + i, columns);
            const int right = std::min(photo.width(), (bx + 1) * step);
            float total = 0;
            for (int row = by * step; row < bottom; ++row) {
                const std::uint8_t *p = photo.Row(row) + std::size_t(bx * step) * 3;
                for (int column = bx * step; column < right; ++column, p += 3)
                    total += Luminance(p);
            }
            patch.push_back(total / float((bottom - by * step) * (right - bx * step)));
        }
    }
    return patch;
}

} // namespace

double PointResponse(const Raster &photo, int x, int y, double sigma, bool dark, double samplesASigma)
{
    const int step = StepFor(sigma, samplesASigma);
    const double blockSigma = BlockSigma(sigma, step);
    const std::vector<float> gaussian = GaussianHalf(blockSigma);
    const int reach = int(gaussian.size()) - 1;
    // The blocks within reach + 1 of the one holding the pixel, which is at
    // (middle, middle) of the patch.
    const int middle = reach + 1;
    const int size = 2 * middle + 1;
    const std::vector<float> patch = BlockPatch(photo, step, x / step - middle, y / step - middle, size);
    const auto block = [&](int i, int j) { return double(patch[std::size_t(j) * std::size_t(size) + std::size_t(i)]); };
    // The patch's rows smoothed across at the middle column and the ones
    // beside it.
    const auto across = [&](int i, int j) {
        double total = gaussian[0] * block(i, j);
        for (int k = 1; k <= reach; ++k)
            total += gaussian[std::size_t(k)] * (block(i - k, j) + block(i + k, j));
        return total;
    };
    const auto smoothed = [&](int i, int j) {
        double total = gaussian[0] * across(i, j);
        for (int k = 1; k <= reach; ++k)
            total += gaussian[std::size_t(k)] * (across(i, j - k) + across(i, j + k));
        return total;
    };
    const double laplacian = smoothed(middle, middle - 1) + smoothed(middle, middle + 1) + smoothed(middle - 1, middle)
                             + smoothed(middle + 1, middle) - 4 * smoothed(middle, middle);
    return blockSigma * blockSigma * (dark ? laplacian : -laplacian);
}

BlobResponse::BlobResponse(const Raster &photo, double sigma, bool dark, const DetectionRun &run)
    : step_(StepFor(sigma, kFinestSigma)), width_((photo.width() + step_ - 1) / step_),
      height_((photo.height() + step_ - 1) / step_)
{
    const double blockSigma = BlockSigma(sigma, step_);
    const std::vector<float> gaussian = GaussianHalf(blockSigma);
    const int reach = int(gaussian.size()) - 1;
    const int band = 2 * reach + 1;
    const float scale = float(blockSigma * blockSigma) * (dark ? 1.0F : -1.0F);
    // A block's mean of step^2 samples has 1 / step of their noise.
    noiseGain_ = blockSigma * blockSigma * LaplacianNorm(gaussian) / step_;

    values_.resize(std::size_t(width_) * std::size_t(height_));
    const auto columns = static_cast<std::size_t>(width_);
    std::vector<float> padded(columns + 2 * std::size_t(reach));
    std::vector<float> block(columns);
    // The rows smoothed across that the next row smoothed down needs, each
    // at row % band; and the last three rows smoothed both ways, at row % 3.
    std::vector<std::vector<float>> across(static_cast<std::size_t>(band), std::vector<float>(columns));
    std::array<std::vector<float>, 3> smoothed;
    smoothed.fill(std::vector<float>(columns));
    int rowsAcross = 0;
    int rowsSmoothed = 0;
    const auto smoothNextRowAcross = [&] {
        BlockRow(photo, step_, rowsAcross, block.data(), width_);
        for (std::size_t i = 0; i < padded.size(); ++i)
            padded[i] = block[std::size_t(Mirror(int(i) - reach, width_))];
        FilterRow(padded.data(), gaussian, across[std::size_t(rowsAcross % band)]);
        ++rowsAcross;
    };
    // The kernel is even, so rows at equal distances above and below share
    // a product.
    const auto smoothNextRowDown = [&] {
        const int y = rowsSmoothed;
        while (rowsAcross < std::min(height_, y + reach + 1))
            smoothNextRowAcross();
        const auto row = [&](int r) { return across[std::size_t(Mirror(r, height_) % band)].data(); };
        float *out = smoothed[std::size_t(y % 3)].data();
        const float *middle = row(y);
        for (int x = 0; x < width_; ++x)
            out[x] = gaussian[0] * middle[x];
        for (int k = 1; k <= reach; ++k) {
            const float *above = row(y - k);
            const float *below = row(y + k);
            const float w = gaussian[std::size_t(k)];
            for (int x = 0; x < width_; ++x)
                out[x] += w * (above[x] + below[x]);
        }
        ++rowsSmoothed;
    };

    // The 5-point Laplacian of the smoothed picture, whose edges mirror
    // its first and last samples as the picture's do.
    for (int y = 0; y < height_; ++y) {
        if (y % kRowsBetweenReports == 0)
            run.Report(double(y) / height_);
        while (rowsSmoothed < std::min(height_, y + 2))
            smoothNextRowDown();
        const float *up = smoothed[std::size_t(Mirror(y - 1, height_) % 3)].data();
        const float *middle = smoothed[std::size_t(y % 3)].data();
        const float *down = smoothed[std::size_t(Mirror(y + 1, height_) % 3)].data();
        float *out = values_.data() + std::size_t(y) * columns;
        const auto at = [&](int x) {
            const float left = middle[std::max(0, x - 1)];
            const float right = middle[std::min(width_ - 1, x + 1)];
            return scale * (up[x] + down[x] + left + right - 4 * middle[x]);
        };
        out[0] = at(0);
        for (int x = 1; x < width_ - 1; ++x)
            out[x] = scale * (up[x] + down[x] + middle[x - 1] + middle[x + 1] - 4 * middle[x]);
        if (width_ > 1)
            out[width_ - 1] = at(width_ - 1);
    }
}

} // namespace tallyra
