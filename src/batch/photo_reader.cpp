#include "batch/photo_reader.h"

#include "base/error.h"
#include "microscope_files/picture_file_reader.h"
#include "batch/error_report.h"

namespace tallyra::batch {

Picture ReadPicture(const std::string &path, DepthScaling scaling)
{
    Picture picture = ReadPictureFile(path, scaling);
    // As when the program opens a picture: nothing to count on.
    if (picture.pixels.empty())
        throw Error("Bitmap image is not valid");
    if (picture.cutShort)
        ReportWarning(path + ": the file holds less pixel data than its " + std::to_string(picture.pixels.width())
                      + " x " + std::to_string(picture.pixels.height()) + " picture needs; the rest is filled in");
    return picture;
}

Raster ReadPhoto(const std::string &path, DepthScaling scaling) { return ConvertTo24Bit(ReadPicture(path, scaling)); }

} // namespace tallyra::batch
