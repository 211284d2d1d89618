#pragma once

#include "render/row_source.h"
#include "layers/layer_stack.h"
#include "markers/marker_figure.h"
#include "markers/marker_store.h"

#include <cstddef>
#include <cstdint>

namespace tallyra {

// What lies on the picture: the layers and the markers between the static
// layer and the pan layer. The view and the saved files are both composed
// from a Scene, so the screen and the file show the same pixels.
struct Scene {
    const LayerStack &layers;
    const MarkerStore &store;
    MarkerFigureCache &figures;
};

enum class Composition {
    // The photo, the grid if shown, the static markers and the markers.
    Picture,
    // White, the static markers and the markers: the mask.
    Mask,
};

// Composes the image rectangle x0 <= x < x1, y0 <= y < y1 into `out` (rows
// of red, green, blue bytes, `stride` apart). Pixels off the picture take
// `outside`; markers are drawn there too, as far as the rectangle reaches.
void ComposeRegion(const Scene &scene, Composition what, int x0, int y0, int x1, int y1, Rgb outside,
                   std::uint8_t *out, std::size_t stride);

// The composed picture of the photo's size, made row band by row band as a
// writer asks for it, so saving needs no second full-size picture.
class ComposedPicture : public RowSource {
public:
    ComposedPicture(const Scene &scene, Composition what) : scene_(scene), what_(what) {}
    int width() const override { return scene_.layers.width(); }
    int height() const override { return scene_.layers.height(); }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override;

private:
    const Scene &scene_;
    Composition what_;
};

} // namespace tallyra
