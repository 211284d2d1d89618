#include "batch/marked_picture.h"

#include "base/error.h"
#include "layers/picture_commands.h"
#include "batch/marker_reading.h"

#include <utility>

namespace tallyra::batch {

namespace {

// The grid spacing control's value when the program starts.
constexpr int kStartGridSpacing = 50;

} // namespace

MarkedPicture::MarkedPicture(const Options &options) : classCue_(options.classCue), layers_(kStartGridSpacing)
{
    const int gridSpacing = options.gridSpacing.value_or(kStartGridSpacing);
    NamingFile(options.image, [&] { OpenPicture(options.image, gridSpacing, layers_, store_); });
    if (options.mask)
        NamingFile(*options.mask, [&] { OpenMask(*options.mask, layers_); });
    // The point size is set before the markers come, so they take it on.
    store_.ResizeAll(options.pointSize);
    // Placed as the import places them: clamped, at most as many as fit.
    if (options.markers) {
        for (const MarkerLine &m : ReadMarkers(*options.markers, options.markerReading).markers)
            store_.AddMarker(m.markerClass, m.x, m.y);
    }
    layers_.SetGridShown(options.gridSpacing.has_value());
    if (options.invert)
        layers_.InvertPhoto();
}

MarkedPicture::MarkedPicture(Raster &&photo) : layers_(kStartGridSpacing)
{
    store_.SetBounds(photo.width(), photo.height());
    layers_.SetPhoto(std::move(photo), kStartGridSpacing);
}

} // namespace tallyra::batch
