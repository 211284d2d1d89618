#include "picture_files/picture.h"

#include <utility>

namespace tallyra {

Raster ConvertTo24Bit(Picture &&picture) { return std::move(picture.pixels); }

} // namespace tallyra
