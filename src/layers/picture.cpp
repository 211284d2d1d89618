#include "layers/picture.h"

#include <utility>

namespace tallyra {

Raster ConvertTo24Bit(Picture &&picture)
{
    picture.bitsPerPixel = 24;
    return std::move(picture.pixels);
}

} // namespace tallyra
