#pragma once

#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"

namespace tallyra {

// Decodes the page that `tiff` is on, of `layout`, to 24-bit RGB: grey
// spread over the three, palette indices through the colour table, samples
// of more than 8 bits as `scaling` says and float samples stretched. Raises
// "Out of system resources", "TIFF error: not enough image data" before
// anything of the picture's size is allocated where the data cannot hold
// it, or what TiffHandle::Fail raises for data libtiff cannot decode.
Picture ReadTiffPage(const TiffHandle &tiff, const TiffLayout &layout, DepthScaling scaling);

} // namespace tallyra
