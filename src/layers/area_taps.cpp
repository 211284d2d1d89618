#include "layers/area_taps.h"

#include <algorithm>

namespace tallyra {

AreaTaps AreaTaps::For(std::int64_t view, const ViewScale &scale, int level, std::int64_t pictureLength)
{
    // Positions are photo coordinates times the scale's units, so that view
    // pixels are kUnit long, level pixels units << level, and all is exact.
    const std::int64_t pixel = scale.units() << level;
    const std::int64_t start = view * ViewScale::kUnit;
    const std::int64_t end = std::min(start + ViewScale::kUnit, pictureLength * scale.units());
    AreaTaps taps;
    taps.first = start / pixel;
    for (std::int64_t i = taps.first; i * pixel < end && taps.count < kMaxTaps; ++i, ++taps.count) {
        const std::int64_t overlap = std::min(end, (i + 1) * pixel) - std::max(start, i * pixel);
        taps.weights[std::size_t(taps.count)] = float(double(overlap) / double(end - start));
    }
    return taps;
}

} // namespace tallyra
