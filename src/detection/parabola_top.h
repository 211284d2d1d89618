#pragma once

#include <algorithm>

namespace tallyra {

// The offset, within half a sample, of the top of the parabola through
// three samples around a maximum; 0 where they do not curve down.
inline double ParabolaTop(double before, double at, double after)
{
    const double curvature = before - 2.0 * at + after;
    if (curvature >= 0)
        return 0;
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

} // namespace tallyra
