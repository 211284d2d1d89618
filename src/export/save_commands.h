#pragma once

#include "render/composed_picture.h"

#include <string>

namespace tallyra {

// Writes the picture as it is seen: a BMP file when the name ends in ".bmp"
// in any case, JPEG data under the name as given otherwise.
void SaveImage(const Scene &scene, const std::string &path);
// Writes any rows as SaveImage writes the picture's.
void SaveRows(const RowSource &rows, const std::string &path);

// Writes the markers and static markers on white as a BMP file, the mask that
// can later be opened over a picture.
void SaveMask(const Scene &scene, const std::string &path);

} // namespace tallyra
