#include "export/save_commands.h"

#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "base/file_extension.h"

namespace tallyra {

void SaveImage(const Scene &scene, const std::string &path)
{
    const ComposedPicture picture(scene, Composition::Picture);
    if (UpperExtension(path) == ".BMP")
        WriteBmpFile(picture, path, 24);
    else
        WriteJpegFile(picture, path);
}

void SaveMask(const Scene &scene, const std::string &path)
{
    WriteBmpFile(ComposedPicture(scene, Composition::Mask), path, 24);
}

} // namespace tallyra
