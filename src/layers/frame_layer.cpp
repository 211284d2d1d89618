#include "layers/frame_layer.h"

#include <algorithm>

namespace tallyra {

bool FrameLayer::Grow()
{
    const int grown = std::min(sidePercent_ + kPercentStep, kLargestPercent);
    const bool changed = grown != sidePercent_;
    sidePercent_ = grown;
    return changed;
}

bool FrameLayer::Shrink()
{
    const int shrunk = std::max(sidePercent_ - kPercentStep, kSmallestPercent);
    const bool changed = shrunk != sidePercent_;
    sidePercent_ = shrunk;
    return changed;
}

CountingFrame FrameLayer::FrameFor(std::int32_t spacing) const
{
    const auto side = std::max<std::int32_t>(1, std::int32_t(std::int64_t(spacing) * sidePercent_ / 100));
    return CountingFrame(spacing, side, side, 0);
}

} // namespace tallyra
