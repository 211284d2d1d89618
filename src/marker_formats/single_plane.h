#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// Tallyra counts on one flat picture. Files from stacks and volumes tell
// each marker's plane (Cell Counter's MarkerZ, QuPath's z and t, napari's
// leading axes); their markers are read as long as they all lie on one
// plane, so that none is moved onto another.
class SinglePlane {
public:
    // Raises Error "a marker on plane <plane> after markers on plane
    // <first>; Tallyra counts one flat picture, so a file may hold the
    // markers of one plane only", for the caller to place (Placed).
    void Note(std::string_view plane);

private:
    std::optional<std::string> first_;
};

} // namespace tallyra
