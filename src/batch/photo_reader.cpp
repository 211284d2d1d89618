#include "batch/photo_reader.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "batch/error_report.h"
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

Picture ReadPicture(const std::string &path, DepthScaling scaling)
{
    Picture picture = ReadByExtension(path, scaling);
    // As when the program opens a picture: nothing to count on.
    if (picture.pixels.empty())
        throw Error("Bitmap image is not valid");
    if (picture.cutShort)
        ReportWarning(path + ": the file holds less pixel data than its " + std::to_string(picture.pixels.width())
                      + " x " + std::to_string(picture.pixels.height()) + " picture needs; the rest is filled in");
    return picture;
}

Raster ReadPhoto(const std::string &path, DepthScaling scaling)
{
    return ConvertTo24Bit(ReadPicture(path, scaling));
}

} // namespace tallyra::batch
