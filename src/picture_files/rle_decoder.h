#pragma once

#include "base/byte_reader.h"
#include "base/raster.h"
#include "base/rgb.h"

#include <array>

namespace tallyra {

enum class RleKind { Rle8, Rle4 };

// Decodes RLE8 or RLE4 pixel data into `raster`. Rows are counted from the
// bottom of the raster unless `topDown`. Runs and deltas that leave a row or
// the picture are clipped; pixels the data never reaches keep their colour.
// Stops at the end-of-bitmap escape, below the last row, or where the data
// ends, so every step consumes input and a hostile file cannot make it loop.
void DecodeRle(ByteReader &data, RleKind kind, const std::array<Rgb, 256> &palette, bool topDown, Raster &raster);

} // namespace tallyra
