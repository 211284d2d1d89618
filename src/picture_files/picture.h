#pragma once

#include "base/raster.h"

namespace tallyra {

// A picture as read from a file. Readers decode straight to 24-bit RGB so a
// picture never needs a second full-size copy; bitsPerPixel records the depth
// the file had (1, 4, 8, 16, 24 or 32; RLE pictures count as 32, the
// display's own format).
struct Picture {
    Raster pixels;
    int bitsPerPixel = 24;
    // The file held less pixel data than the picture needs, and the rest
    // was filled in: a file cut short.
    bool cutShort = false;
    // The file's samples had 16 bits, scaled to the raster's 8.
    bool sixteenBitSamples = false;
};

// Every pixel of a picture is already RGB, so this hands the raster over.
Raster ConvertTo24Bit(Picture &&picture);

} // namespace tallyra
