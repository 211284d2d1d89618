#pragma once

#include "base/raster.h"
#include "detection/blob_learning.h"

#include <span>

namespace tallyra {

// Whether the counter's markers lie on objects darker than the picture's
// ground (stained nuclei in bright field) rather than brighter (a
// fluorescence picture): more than half of the markers inside the picture
// whose luminance, averaged over the 3 x 3 pixels around each, lies below
// the picture's median luminance, taken from at most kPolaritySamples
// pixels spread evenly over it. The ground fills most of a picture, even
// one crowded with cells, so the median is the ground's.
bool MarkersOnDarkObjects(const Raster &photo, std::span<const MarkedPlace> markers);

inline constexpr int kPolaritySamples = 1 << 16;

} // namespace tallyra
