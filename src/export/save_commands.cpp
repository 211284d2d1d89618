#include "export/save_commands.h"

#include "base/file_extension.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"

namespace tallyra {

void SaveImage(const Scene &scene, const std::string &path)
{
    SaveRows(ComposedPicture(scene, Composition::Picture), path);
}

void SaveRows(const RowSource &rows, const std::string &path)
{
    if (UpperExtension(path) == ".BMP")
        WriteBmpFile(rows, path, 24);
    else
        WriteJpegFile(rows, path);
}

void SaveMask(const Scene &scene, const std::string &path)
{
    WriteBmpFile(ComposedPicture(scene, Composition::Mask), path, 24);
}

} // namespace tallyra
