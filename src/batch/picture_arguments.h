#pragma once

#include "batch/arguments.h"
#include "batch/marked_picture.h"

#include <array>

namespace tallyra::batch {

// The options of the commands that compose a picture; each command offers
// the ones it needs.
inline constexpr OptionSpec kImageOption{"--image", "", true};
inline constexpr OptionSpec kMarkersOption{"--markers", "", true};
inline constexpr OptionSpec kMaskOption{"--mask", "", true};
inline constexpr OptionSpec kGridOption{"--grid", "", true};
inline constexpr OptionSpec kSizeOption{"--size", "", true};
inline constexpr OptionSpec kInvertOption{"--invert", "", false};
inline constexpr OptionSpec kOutputOption{"--output", "-o", true};

// Reads the options above that were given; --image is required. Raises
// UsageError for a value out of range or a mask not named .bmp.
MarkedPicture::Options PictureOptionsFrom(const Arguments &arguments);

} // namespace tallyra::batch
