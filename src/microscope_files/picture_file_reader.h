#pragma once

#include "microscope_files/depth_scaling.h"
#include "picture_files/picture.h"

#include <string>

namespace tallyra {

// Reads the picture at `path` by its extension in any case: .bmp as BMP,
// .tif and .tiff as TIFF, .png as PNG, anything else as JPEG. 16-bit samples
// become 8 bits as `scaling` says. Raises the reader's Error.
Picture ReadPictureFile(const std::string &path, DepthScaling scaling);

} // namespace tallyra
