#pragma once

#include "picture_files/picture.h"

#include <string>

namespace tallyra {

// Reads a baseline or progressive JPEG file: colour files to RGB, greyscale
// files through 236 dithered grey levels, CMYK and YCCK files converted to
// RGB. Raises "Cannot open file <path>", "Stream read error",
// "JPEG error #<libjpeg's message code>" or kOutOfSystemResources.
Picture ReadJpegFile(const std::string &path);

} // namespace tallyra
