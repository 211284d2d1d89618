#include "batch/photo_reader.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"

namespace tallyra::batch {

namespace {

Picture ReadByExtension(const std::string &path, DepthScaling scaling)
{
    const std::string extension = UpperExtension(path);
    if (extension == ".BMP")
        return ReadBmpFile(path);
    if (extension == ".TIF" || extension == ".TIFF")
        return ReadTiffFile(path, scaling);
    if (extension == ".PNG")
        return ReadPngFile(path, scaling);
    return ReadJpegFile(path);
}

} // namespace

Raster ReadPhoto(const std::string &path, DepthScaling scaling)
{
    Raster photo = ConvertTo24Bit(ReadByExtension(path, scaling));
    // As when the program opens a picture: nothing to count on.
    if (photo.empty())
        throw Error("Bitmap image is not valid");
    return photo;
}

} // namespace tallyra::batch
