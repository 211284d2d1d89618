#pragma once

#include "base/raster.h"
#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"

#include <string>

namespace tallyra::batch {

// Reads a picture for the commands that take microscope pictures too: by
// its extension in any case, .bmp as BMP, .tif and .tiff as TIFF, .png as
// PNG, anything else as JPEG, as the program would. Raises the reader's
// Error, or "Bitmap image is not valid" for a picture without pixels.
// Warns on standard error of a file that holds only part of its picture,
// which is read all the same, as the program reads it.
Picture ReadPicture(const std::string &path, DepthScaling scaling);

// The pixels of ReadPicture.
Raster ReadPhoto(const std::string &path, DepthScaling scaling);

} // namespace tallyra::batch
