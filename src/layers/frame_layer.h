#pragma once

#include "stereology/counting_frame.h"

#include <cstdint>

namespace tallyra {

// The unbiased counting frame shown in every field of the grid: whether it is
// shown and its side as a share of the field's. The frame itself, and so
// where it lies, is the counting rule's (CountingFrame), so the drawn frame
// and the frame that counts cannot disagree.
class FrameLayer {
public:
    static constexpr int kSmallestPercent = 10;
    static constexpr int kLargestPercent = 100;
    static constexpr int kPercentStep = 10;
    static constexpr int kStartPercent = 50;

    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // The frame's side in percent of the field's side.
    int SidePercent() const { return sidePercent_; }
    // Each returns whether the side changed: at the largest or the smallest
    // share it stays.
    bool Grow();
    bool Shrink();

    // The frame in the fields of a grid of `spacing`: square, its side the
    // share of the spacing rounded down, at least one pixel, and no guard.
    CountingFrame FrameFor(std::int32_t spacing) const;

private:
    bool shown_ = false;
    int sidePercent_ = kStartPercent;
};

} // namespace tallyra
