#pragma once

#include "microscope_files/depth_scaling.h"
#include "picture_files/picture.h"

#include <string>

namespace tallyra {

// Reads the first page of a TIFF file: grey (black or white as zero) or RGB,
// with or without alpha or other extra samples (left out), 8 or 16 bits a
// sample, in strips or tiles, interleaved or plane by plane, in any
// compression libtiff decodes (uncompressed, LZW, Deflate and PackBits among
// them). 16-bit samples become 8 bits as `scaling` says. Raises "Cannot open
// file <path>", "Stream read error", "Out of system resources" or
// "TIFF error: <message>" for a file libtiff refuses or a picture of another
// kind.
Picture ReadTiffFile(const std::string &path, DepthScaling scaling = DepthScaling::FullRange);

} // namespace tallyra
