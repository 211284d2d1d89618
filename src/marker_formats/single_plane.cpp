#include "marker_formats/single_plane.h"

#include "base/error.h"

namespace tallyra {

void SinglePlane::Note(const std::string &plane, const std::string &where)
{
    if (!first_) {
        first_ = plane;
        return;
    }
    if (plane != *first_)
        throw Error(where + ": a marker on plane " + plane + " after markers on plane " + *first_
                    + "; Tallyra counts one flat picture, so a file may hold the markers of one plane only");
}

} // namespace tallyra
