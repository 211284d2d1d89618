#pragma once

#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"

#include <string>

namespace tallyra {

// Reads the picture at `path` by its extension in any case: .bmp as BMP,
// .jpg and .jpeg as JPEG, .tif and .tiff as TIFF, .png as PNG; a file of any
// other name by its first bytes, as TIFF or PNG where they say so and as
// JPEG otherwise. Samples of more than 8 bits become 8 bits as `scaling`
// says. Raises the reader's Error.
Picture ReadPictureFile(const std::string &path, DepthScaling scaling);

// Whether ReadPictureFile reads the file at `path` as TIFF, by its name or
// its first bytes. Raises "Cannot open file <path>" where it needs the
// bytes and cannot read them.
bool ReadsAsTiff(const std::string &path);

} // namespace tallyra
