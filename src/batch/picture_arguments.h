#pragma once

#include "batch/arguments.h"
#include "batch/marked_picture.h"

#include <array>
#include <optional>
#include <string>

namespace tallyra::batch {

// The options of the commands that compose a picture; each command offers
// the ones it needs.
inline constexpr Option kImageOption{"--image", "", true};
inline constexpr Option kMarkersOption{"--markers", "", true};
inline constexpr Option kMaskOption{"--mask", "", true};
inline constexpr Option kGridOption{"--grid", "", true};
inline constexpr Option kSizeOption{"--size", "", true};
inline constexpr Option kInvertOption{"--invert", "", false};
inline constexpr Option kOutputOption{"--output", "-o", true};

// The mask --mask names, none without it. Raises UsageError for a mask not
// named .bmp: the program opens only .bmp names as masks and ignores the
// others, which here would drop what the mask holds without a word.
std::optional<std::string> MaskFrom(const Arguments &arguments);

// Reads the options above that were given; --image is required. Raises
// UsageError for a value out of range or a mask not named .bmp.
MarkedPicture::Options PictureOptionsFrom(const Arguments &arguments);

} // namespace tallyra::batch
