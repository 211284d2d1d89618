/*
 * Gathers the command line's picture options into the MarkedPicture::Options from which a picture
 * is composed, checking their values on the way. Loading the pixels and placing the markers is
 * left to MarkedPicture.
 */
#include "batch/picture_arguments.h"

#include "base/file_extension.h"
#include "markers/marker_figure.h"
#include "batch/marker_reading.h"

#include <climits>

namespace tallyra::batch {

std::optional<std::string> MaskFrom(const Arguments &arguments)
{
    auto mask = arguments.Value(kMaskOption.name);
    // Compared in upper case, so cells.bmp and cells.BMP both pass.
    if (mask && UpperExtension(*mask) != ".BMP")
        throw UsageError("a mask must be a .bmp file, not '" + *mask + "'");
    return mask;
}

MarkedPicture::Options PictureOptionsFrom(const Arguments &arguments)
{
    MarkedPicture::Options options;
    options.image = arguments.Required(kImageOption.name);
    options.markers = arguments.Value(kMarkersOption.name);
    options.markerReading = MarkerReadingFrom(arguments, options.image);
    options.mask = MaskFrom(arguments);
    // Set only when --grid is given, since MarkedPicture shows the grid whenever a spacing is
    // present.
    if (arguments.Has(kGridOption.name))
        options.gridSpacing = arguments.Number(kGridOption.name, 1, INT_MAX, 0);
    // Marker figures exist for these sizes only.
    options.pointSize = arguments.Number(kSizeOption.name, 1, MarkerFigureCache::kMaxSize, options.pointSize);
    options.invert = arguments.Has(kInvertOption.name);
    return options;
}

} // namespace tallyra::batch
