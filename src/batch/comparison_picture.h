#pragma once

#include "markers/marker_line.h"
#include "comparison/marker_matching.h"
#include "render/composed_picture.h"
#include "render/row_source.h"

#include <span>
#include <vector>

namespace tallyra::batch {

// The photo with two counts of it drawn on: the markers of each pair as the
// program draws markers, A's first; then, on top so that no pair hides them,
// A's markers without a partner as rings and B's as crosses, in their class
// colours. Markers are placed as the import places them, centres clamped to
// the picture, at `pointSize`; of a stack's counts, those of its first
// plane, the plane the photo shows.
class ComparisonPicture : public RowSource {
public:
    ComparisonPicture(const Scene &scene, std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                      std::span<const MarkerPair> pairs, int pointSize);

    int width() const override { return scene_.layers.width(); }
    int height() const override { return scene_.layers.height(); }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override;

private:
    struct Placed {
        const MarkerFigure *figure;
        int left;
        int top;
    };

    void Place(const MarkerLine &marker, FigureShape shape);

    const Scene &scene_;
    int pointSize_;
    std::vector<Placed> placed_; // in drawing order
};

} // namespace tallyra::batch
