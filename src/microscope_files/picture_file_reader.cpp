#include "microscope_files/picture_file_reader.h"

#include "base/file_extension.h"
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"
#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"

namespace tallyra {

Picture ReadPictureFile(const std::string &path, DepthScaling scaling)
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

} // namespace tallyra
