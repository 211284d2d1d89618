#include "render/composition.h"

#include <algorithm>
#include <cstring>

namespace tallyra {

void ComposeRegion(const Scene &scene, Composition what, int x0, int y0, int x1, int y1, Rgb outside,
                   std::uint8_t *out, std::size_t stride)
{
    const LayerStack &layers = scene.layers;
    const int width = x1 - x0;
    if (width <= 0 || y1 <= y0)
        return;
    // The part of each row that lies on the picture.
    const int px0 = std::clamp(x0, 0, layers.width());
    const int px1 = std::clamp(x1, 0, layers.width());
    const bool grid = what == Composition::Picture && layers.GridShown();
    const Raster *statics = layers.StaticLayer();

    for (int y = y0; y < y1; ++y) {
        std::uint8_t *row = out + std::size_t(y - y0) * stride;
        if (y < 0 || y >= layers.height() || px0 >= px1) {
            FillRow(row, width, outside);
            continue;
        }
        FillRow(row, px0 - x0, outside);
        FillRow(row + std::size_t(px1 - x0) * 3, x1 - px1, outside);
        std::uint8_t *onPicture = row + std::size_t(px0 - x0) * 3;
        if (what == Composition::Picture)
            std::memcpy(onPicture, layers.Photo().Row(y) + std::size_t(px0) * 3, std::size_t(px1 - px0) * 3);
        else
            FillRow(onPicture, px1 - px0, kWhite);
        if (grid)
            layers.Grid().DrawRow(y, px0, px1, onPicture);
        if (statics)
            CopyRowKeyed(onPicture, statics->Row(y) + std::size_t(px0) * 3, px1 - px0, kWhite);
    }

    // Oldest first, so a newer marker covers an older one.
    for (std::size_t index : scene.store.Within(x0, y0, x1, y1)) {
        const Marker &m = scene.store.At(index);
        const MarkerFigure *figure = scene.figures.Get(m.size, m.markerClass);
        if (!figure)
            continue;
        const int from = std::max(x0, m.left) - m.left;
        const int to = int(std::min<long long>(x1, static_cast<long long>(m.left) + m.size) - m.left);
        const int top = std::max(y0, m.top);
        const int bottom = int(std::min<long long>(y1, static_cast<long long>(m.top) + m.size));
        for (int y = top; y < bottom; ++y)
            figure->DrawRow(out + std::size_t(y - y0) * stride + std::size_t(m.left + from - x0) * 3, y - m.top,
                            from, to);
    }
}

void ComposedPicture::ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const
{
    ComposeRegion(scene_, what_, 0, firstRow, width(), firstRow + rowCount, kWhite, rgb, stride);
}

} // namespace tallyra
