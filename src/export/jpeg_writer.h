#pragma once

#include "render/row_source.h"

#include <string>

namespace tallyra {

// Writes a baseline JFIF file through libjpeg: default settings, float DCT,
// quality 90 with baseline tables, RGB rows top first. An earlier file at
// `path` is replaced only once the whole picture is written. Raises "Cannot
// create file <path>", "Stream write error" or "JPEG error #<libjpeg message
// code>" (a side over 65,500 pixels among them); an error of the source
// passes through.
void WriteJpegFile(const RowSource &picture, const std::string &path);

} // namespace tallyra
