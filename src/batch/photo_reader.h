#pragma once

#include "base/raster.h"
#include "microscope_files/depth_scaling.h"

#include <string>

namespace tallyra::batch {

// Reads a photo for the commands that take microscope pictures too: by its
// extension in any case, .bmp as BMP, .tif and .tiff as TIFF, .png as PNG,
// anything else as JPEG, as the program would. Raises the reader's Error,
// or "Bitmap image is not valid" for a picture without pixels.
Raster ReadPhoto(const std::string &path, DepthScaling scaling);

} // namespace tallyra::batch
