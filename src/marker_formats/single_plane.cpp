#include "marker_formats/single_plane.h"

#include "base/error.h"
#include "base/visible_text.h"

namespace tallyra {

void SinglePlane::Note(std::string_view plane)
{
    if (!first_) {
        first_ = plane;
        return;
    }
    if (plane != *first_)
        throw Error("a marker on plane " + VisibleText(plane) + " after markers on plane " + VisibleText(*first_)
                    + "; Tallyra keeps a marker's z and t, so a file may hold the markers of one place along its other "
                      "axes only");
}

} // namespace tallyra
