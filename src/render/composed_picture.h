#pragma once

#include "render/compose_view.h"
#include "render/row_source.h"

#include <cstddef>
#include <cstdint>

namespace tallyra {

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
