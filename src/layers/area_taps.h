#pragma once

#include "base/view_scale.h"

#include <array>
#include <cstdint>

namespace tallyra {

// Along one axis, which pixels of a pyramid level a view pixel averages and
// how much of each: the view pixel's footprint on the picture, clipped to the
// picture, laid over the level's pixels. Each weight is the share of the
// footprint that its pixel covers; together they make 1.
struct AreaTaps {
    static constexpr int kMaxTaps = 3;

    // The first level pixel; unused weights are 0.
    std::int64_t first = 0;
    int count = 0;
    std::array<float, kMaxTaps> weights{};

    // View pixel `view`, on the picture, at `scale`, from pyramid level
    // `level`, along an axis of `pictureLength` photo pixels. The scale must
    // lie in (1/2^(level+1), 1/2^level], so a footprint covers 1 to 2 level
    // pixels and meets at most three.
    static AreaTaps For(std::int64_t view, const ViewScale &scale, int level, std::int64_t pictureLength);
};

} // namespace tallyra
