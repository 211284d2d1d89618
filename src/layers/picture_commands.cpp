#include "layers/picture_commands.h"

#include "picture_files/bmp_reader.h"
#include "base/file_extension.h"
#include "picture_files/jpeg_reader.h"
#include "base/error.h"

namespace tallyra {

void OpenPicture(const std::string &path, int gridValue, LayerStack &layers, MarkerStore &store)
{
    Raster photo = ConvertTo24Bit(UpperExtension(path) == ".BMP" ? ReadBmpFile(path) : ReadJpegFile(path));
    // A picture without pixels would leave nothing to count on.
    if (photo.empty())
        throw Error("Bitmap image is not valid");
    store.SetBounds(photo.width(), photo.height());
    layers.SetPhoto(std::move(photo), gridValue);
    store.ClearMarkers();
}

bool OpenMask(const std::string &path, LayerStack &layers)
{
    if (UpperExtension(path) != ".BMP")
        return false;
    layers.DrawMask(ConvertTo24Bit(ReadBmpFile(path)));
    return true;
}

} // namespace tallyra
