#include "batch/comparison_picture.h"

#include "comparison/comparison_marks.h"

#include <algorithm>

namespace tallyra::batch {

ComparisonPicture::ComparisonPicture(const Scene &scene, std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                                     std::span<const MarkerPair> pairs, int pointSize)
    : scene_(scene), pointSize_(pointSize)
{
    for (const MarkerPair &p : pairs)
        Place(a[p.a], FigureShape::Disc);
    for (const MarkerPair &p : pairs)
        Place(b[p.b], FigureShape::Disc);
    for (const ComparisonMark &mark : UnpairedMarks(a, b, pairs))
        Place(mark.line, mark.shape);
}

void ComparisonPicture::Place(const MarkerLine &marker, FigureShape shape)
{
    // The picture read is a stack's first plane.
    if (!marker.plane.Flat())
        return;
    const int x = std::clamp(marker.x, 0, width());
    const int y = std::clamp(marker.y, 0, height());
    placed_.push_back(
        {scene_.figures.Get(pointSize_, marker.markerClass, shape), x - pointSize_ / 2, y - pointSize_ / 2});
}

void ComparisonPicture::ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const
{
    ComposedPicture(scene_, Composition::Picture).ReadRows(firstRow, rowCount, rgb, stride);
    const int lastRow = firstRow + rowCount;
    for (const Placed &p : placed_) {
        const int size = p.figure->size();
        const int from = std::max(0, -p.left);
        const int to = std::min(size, width() - p.left);
        for (int y = std::max(firstRow, p.top); y < std::min(lastRow, p.top + size); ++y)
            p.figure->DrawRow(rgb + std::size_t(y - firstRow) * stride + std::size_t(p.left + from) * 3, y - p.top,
                              from, to);
    }
}

} // namespace tallyra::batch
