#pragma once

#include "picture_files/picture.h"

#include <string>

namespace tallyra {

// Reads a BMP file: OS/2 and Windows headers, 1 to 32 bits per pixel,
// bit-field masks, RLE8 and RLE4. A file of zero bytes gives an empty
// picture. Raises "Cannot open file <path>", "Stream read error",
// "Bitmap image is not valid" or kOutOfSystemResources.
Picture ReadBmpFile(const std::string &path);

} // namespace tallyra
