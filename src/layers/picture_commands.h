#pragma once

#include "markers/marker_store.h"
#include "layers/layer_stack.h"

#include <string>

namespace tallyra {

// Reads the picture at `path` (by its extension, see ReadPictureFile; 16-bit
// samples stretched to the picture's range) and makes it the photo: the other layers take its
// size, the static markers go, and the marker store is emptied. A picture that
// fails to load changes nothing. `gridValue` is the grid spacing control's
// value.
void OpenPicture(const std::string &path, int gridValue, LayerStack &layers, MarkerStore &store);
// Makes `photo`, read from a picture file, the photo as OpenPicture does.
// Raises "Bitmap image is not valid", changing nothing, for a picture
// without pixels.
void ShowPicture(Raster &&photo, int gridValue, LayerStack &layers, MarkerStore &store);

// Draws the BMP mask at `path` onto the static layer. Returns false, reading
// nothing, when the name does not end in ".bmp".
bool OpenMask(const std::string &path, LayerStack &layers);

} // namespace tallyra
