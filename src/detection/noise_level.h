#pragma once

#include "base/raster.h"

#include <vector>

namespace tallyra {

// A robust standard deviation of `values`: 1.4826 times the median absolute
// deviation from their median, which values unlike the rest, fewer than
// half of them, do not move. Taken from at most 2^20 evenly spaced values,
// so that it needs little memory on any picture.
double RobustSpread(const std::vector<float> &values);

// The standard deviation of the noise in the picture's luminance, read at
// its finest scale, where objects of a few pixels and more leave little
// trace: the robust spread (RobustSpread) of the picture filtered by
//   1 -2  1
//  -2  4 -2
//   1 -2  1
// over 6, the filter's gain on white noise. The filter, the difference of
// two Laplacians, is blind to even, sloped and gently curved ground; it is
// J. Immerkaer's, "Fast noise variance estimation", Computer Vision and
// Image Understanding 64(2):300-302, 1996, whose mean absolute value is
// replaced by the median absolute deviation so that the edges of objects,
// however many, weigh like outliers. Read on an evenly spaced lattice of at
// most 2^20 pixels; 0 on a picture narrower or lower than 3 pixels.
double FinestScaleNoise(const Raster &photo);

} // namespace tallyra
