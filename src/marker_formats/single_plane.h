#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// Tallyra keeps a marker's z and t. Files whose markers lie along further
// axes (napari's axes before t) are read as long as the markers all lie at
// one place along them, so that none is moved onto another.
class SinglePlane {
public:
    // Raises Error "a marker on plane <plane> after markers on plane
    // <first>; Tallyra keeps a marker's z and t, so a file may hold the
    // markers of one place along its other axes only", for the caller to
    // place (Placed).
    void Note(std::string_view plane);

private:
    std::optional<std::string> first_;
};

} // namespace tallyra
