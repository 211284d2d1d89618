#pragma once

#include "stacks/pixel_size.h"
#include "marker_formats/hyperstack_shape.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyra::batch {

// What the commands that count know of the picture a count was made on,
// from its file: its size, the stack it is (one channel, slice and frame
// for a flat picture) and the size of its pixels where it states one.
struct CountedPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    HyperstackShape stack;
    std::optional<PixelSize> pixelSize;
};

// Reads as convert reads it: a TIFF by its layout alone, without its
// pixels, other pictures whole. Raises the reader's Error.
CountedPicture ReadCountedPicture(const std::string &path);

// The stack of the picture at `path` where a TIFF lies there, for the
// commands whose --image names a picture that need not be at hand. Raises
// what opening the TIFF raises.
std::optional<HyperstackShape> StackAt(const std::string &path);

} // namespace tallyra::batch
