#pragma once

#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"

#include <string>

namespace tallyra {

// Reads a PNG file: grey, grey with alpha, RGB, RGB with alpha or palette, of
// any depth, interlaced or not. Alpha is left out (each pixel's colour as
// stored); 16-bit samples become 8 bits as `scaling` says. Raises "Cannot
// open file <path>", "Stream read error", kOutOfSystemResources or
// "PNG error: <libpng's message>".
Picture ReadPngFile(const std::string &path, DepthScaling scaling = DepthScaling::FullRange);

} // namespace tallyra
