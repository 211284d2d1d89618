#pragma once

#include "render/row_source.h"

#include <string>

namespace tallyra {

// Writes an uncompressed BMP: file header, 40-byte info header and the rows
// bottom first, at 24 (blue, green, red, rows padded to 4 bytes) or 32 bits
// (blue, green, red, 0). An earlier file at `path` is replaced only once the
// whole picture is written. Raises "Cannot create file <path>" or "Stream
// write error"; an error of the source passes through.
void WriteBmpFile(const RowSource &picture, const std::string &path, int bitsPerPixel = 24);

} // namespace tallyra
