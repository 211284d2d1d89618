#include "layers/picture_commands.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "picture_files/bmp_reader.h"
#include "microscope_files/picture_file_reader.h"

namespace tallyra {

void OpenPicture(const std::string &path, int gridValue, LayerStack &layers, MarkerStore &store)
{
    // A 12-bit camera fills a sixteenth of 16 bits: such pictures show
    // stretched, or they would be almost black.
    ShowPicture(ConvertTo24Bit(ReadPictureFile(path, DepthScaling::Stretch)), gridValue, layers, store);
}

void ShowPicture(Raster &&photo, int gridValue, LayerStack &layers, MarkerStore &store)
{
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
