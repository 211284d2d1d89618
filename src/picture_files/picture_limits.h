#pragma once

#include <cstdint>

namespace tallyra {

// No picture beyond this is held: as RGB it alone would take over 3 GB.
// A file that holds such a picture is valid; the machine is what cannot.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 30;
// No side beyond this: a row of it holds a few megabytes at most.
constexpr int kMaxPictureSide = 1 << 20;

// A file cut short is read up to this size whatever little it holds, its
// missing part filled; no camera or scanner makes a larger picture. Beyond
// it, a file must hold data enough for its claim, so that a few bytes
// cannot ask for gigabytes.
constexpr std::uint64_t kShortFilePixelsAlwaysRead = std::uint64_t(64) << 20;

} // namespace tallyra
