#pragma once

#include "base/raster.h"
#include "detection/detection_run.h"

#include <cstddef>
#include <vector>

namespace tallyra {

// The scale-normalised Laplacian of Gaussian of a picture's luminance at one
// scale, -sigma^2 (Lxx + Lyy) after Lindeberg (1998), "Feature detection with
// automatic scale selection", IJCV 30(2):79-116: round objects of diameter
// 2 sqrt(2) sigma give its strongest peaks, bright ones positive (dark ones
// with `dark`). The picture is smoothed by a separable Gaussian, its edges
// mirrored, and the Laplacian taken by the 5-point stencil, as in
// Lindeberg's discrete scale space; with 3 samples a sigma or more the
// stencil is within a percent of the continuous Laplacian. The picture is
// first averaged over blocks of `step` x `step` pixels, step = floor(sigma
// / 3) and at least 1, and the Gaussian narrowed by the blocks' own spread,
// so that the filter always spans about the same number of samples: the
// work per picture pixel falls as the scale grows. The filter runs over a
// band of rows, so the memory beyond the picture is the response itself,
// 4 / step^2 bytes a pixel. The run hears the share of rows done.
class BlobResponse {
public:
    BlobResponse(const Raster &photo, double sigma, bool dark, const DetectionRun &run = {});

    int width() const { return width_; }
    int height() const { return height_; }
    int step() const { return step_; }
    float At(int x, int y) const { return values_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const std::vector<float> &Values() const { return values_; }
    // The standard deviation of the response to white noise of standard
    // deviation 1 in the picture's samples.
    double NoiseGain() const { return noiseGain_; }

private:
    int step_;
    int width_;
    int height_;
    double noiseGain_ = 0;
    std::vector<float> values_;
};

// The response of BlobResponse at the sample holding the pixel (x, y),
// worked out from the picture around it alone: for a few places at many
// scales, such as the counter's markers. With more samples a sigma than
// BlobResponse's 3, the blocks are smaller, for a response that follows
// the scale more smoothly.
double PointResponse(const Raster &photo, int x, int y, double sigma, bool dark, double samplesASigma = 3);

} // namespace tallyra
