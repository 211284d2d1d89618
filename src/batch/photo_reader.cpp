#include "batch/photo_reader.h"

#include "base/error.h"
#include "microscope_files/picture_file_reader.h"

namespace tallyra::batch {

Raster ReadPhoto(const std::string &path, DepthScaling scaling)
{
    Raster photo = ConvertTo24Bit(ReadPictureFile(path, scaling));
    // As when the program opens a picture: nothing to count on.
    if (photo.empty())
        throw Error("Bitmap image is not valid");
    return photo;
}

} // namespace tallyra::batch
