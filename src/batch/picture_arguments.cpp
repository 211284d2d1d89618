#include "batch/picture_arguments.h"

#include "base/file_extension.h"
#include "markers/marker_figure.h"
#include "batch/marker_reading.h"

#include <climits>

namespace tallyra::batch {

MarkedPicture::Options PictureOptionsFrom(const Arguments &arguments)
{
    MarkedPicture::Options options;
    options.image = arguments.Required(kImageOption.name);
    options.markers = arguments.Value(kMarkersOption.name);
    options.markerReading = MarkerReadingFrom(arguments, options.image);
    options.mask = arguments.Value(kMaskOption.name);
    // The program opens only .bmp names as masks and ignores the others;
    // here that would drop the static markers without a word.
    if (options.mask && UpperExtension(*options.mask) != ".BMP")
        throw UsageError("a mask must be a .bmp file, not '" + *options.mask + "'");
    if (arguments.Has(kGridOption.name))
        options.gridSpacing = arguments.Number(kGridOption.name, 1, INT_MAX, 0);
    // Marker figures exist for these sizes only.
    options.pointSize = arguments.Number(kSizeOption.name, 1, MarkerFigureCache::kMaxSize, options.pointSize);
    options.invert = arguments.Has(kInvertOption.name);
    return options;
}

} // namespace tallyra::batch
