#pragma once

#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "marker_formats/marker_file_reading.h"
#include "layers/layer_stack.h"
#include "render/composed_picture.h"

#include <optional>
#include <string>

namespace tallyra::batch {

// The state the program would hold after the user opened a picture, set the
// point size, opened a mask, imported markers, showed the grid and inverted
// the photo: composed from it, a saved file has the program's pixels.
class MarkedPicture {
public:
    struct Options {
        std::string image;
        std::optional<std::string> markers;
        MarkerReading markerReading; // for markers of another program's file
        std::optional<std::string> mask;
        std::optional<int> gridSpacing; // the grid is hidden without one
        int pointSize = MarkerStore::kStartPointSize;
        bool invert = false;
        // The view's glyph look, which the program's saved files never take.
        ClassCue classCue = ClassCue::Colours;
    };

    // Raises Error, prefixed with the path of the file that failed.
    explicit MarkedPicture(const Options &options);
    // The state after opening `photo`, read by other means than the program's.
    explicit MarkedPicture(Raster &&photo);

    Scene scene()
    {
        Scene scene{layers_, store_, figures_};
        scene.classCue = classCue_;
        return scene;
    }

private:
    ClassCue classCue_ = ClassCue::Colours;
    LayerStack layers_;
    MarkerStore store_;
    MarkerFigureCache figures_;
};

} // namespace tallyra::batch
