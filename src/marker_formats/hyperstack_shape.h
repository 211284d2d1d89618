#pragma once

#include "markers/marker_plane.h"

#include <cstdint>
#include <optional>

namespace tallyra {

// The stack a count was made on as ImageJ lays out a hyperstack's images:
// its channels, slices (z) and frames (t), the channels varying fastest,
// then the slices, then the frames. ImageJ's stack index of an image, from
// 1, is its place in that order (ImagePlus.getStackIndex), and Cell
// Counter keeps it as a marker's MarkerZ (ImagePlus.getCurrentSlice).
struct HyperstackShape {
    std::int64_t channels = 1;
    std::int64_t slices = 1;
    std::int64_t frames = 1;

    std::int64_t Images() const { return channels * slices * frames; }

    // The plane of the image at `index` (from 1, at most Images()): the
    // channel goes, as Tallyra's plane holds every channel.
    MarkerPlane PlaneOf(std::int64_t index) const
    {
        const std::int64_t image = index - 1;
        return {std::int32_t(image / channels % slices), std::int32_t(image / (channels * slices))};
    }
    // The stack index of the plane's first channel.
    std::int64_t IndexOf(const MarkerPlane &plane) const
    {
        return (std::int64_t(plane.t) * slices + plane.z) * channels + 1;
    }

    friend bool operator==(const HyperstackShape &, const HyperstackShape &) = default;
};

} // namespace tallyra
