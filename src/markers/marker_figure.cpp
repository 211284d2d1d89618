#include "markers/marker_figure.h"

#include <algorithm>
#include <cstring>

namespace tallyra {

namespace {

// Rings and crosses are drawn with strokes this fraction of the size, but
// never thinner than the disc's ring, so that they show on any photo.
constexpr std::int32_t kStrokeDivisor = 8;
constexpr std::int32_t kThinnestStroke = 2;

} // namespace

MarkerFigure::MarkerFigure(std::int32_t size, MarkerClass markerClass, FigureShape shape)
    : size_(size), pixels_(size, size, kWhite), opaque_(std::size_t(size) * std::size_t(size), 0)
{
    // Work in doubled coordinates so that every distance is an integer: the
    // circle's centre lies at (size, size), a pixel's centre at (2x+1, 2y+1).
    // The disc's ring runs 1 pixel either side of a path of radius size/2 - 1,
    // so it reaches the box's edge and covers the two outermost columns and
    // rows.
    const std::int64_t outer = std::int64_t(size) * size;
    const std::int64_t ringRadius = size > 4 ? size - 4 : 0;
    const std::int64_t ring = ringRadius * ringRadius;
    // A stroke of width w keeps within w doubled units of its middle.
    const std::int64_t stroke = std::max(kThinnestStroke, size / kStrokeDivisor);
    const std::int64_t hollowRadius = std::max<std::int64_t>(size - 2 * stroke, 0);
    const std::int64_t hollow = hollowRadius * hollowRadius;
    const Rgb fill = ClassColor(markerClass);
    const auto colourAt = [&](std::int64_t dx, std::int64_t dy, Rgb &colour) {
        const std::int64_t d = dx * dx + dy * dy;
        if (d >= outer)
            return false;
        switch (shape) {
        case FigureShape::Disc:
            colour = d < ring ? fill : kBlack;
            return true;
        case FigureShape::Ring:
            colour = fill;
            return d >= hollow;
        case FigureShape::Cross:
            // Within the stroke of a diagonal: |dx -+ dy| / sqrt(2) <= stroke.
            colour = fill;
            return (dx - dy) * (dx - dy) <= 2 * stroke * stroke || (dx + dy) * (dx + dy) <= 2 * stroke * stroke;
        }
        return false;
    };
    rowRuns_.push_back(0);
    for (int y = 0; y < size; ++y) {
        const std::int64_t dy = 2 * y + 1 - size;
        for (int x = 0; x < size; ++x) {
            Rgb colour;
            if (!colourAt(2 * x + 1 - size, dy, colour))
                continue;
            pixels_.SetPixel(x, y, colour);
            opaque_[std::size_t(y) * std::size_t(size) + std::size_t(x)] = 1;
            if (runs_.size() > rowRuns_.back() && runs_.back().last == x)
                runs_.back().last = x + 1;
            else
                runs_.push_back({x, x + 1});
        }
        rowRuns_.push_back(runs_.size());
    }
}

void MarkerFigure::DrawRow(std::uint8_t *destination, int figureRow, int fromColumn, int toColumn) const
{
    // Each run copies in one piece; a disc's row is a single run.
    const std::uint8_t *source = pixels_.Row(figureRow);
    for (std::size_t i = rowRuns_[std::size_t(figureRow)]; i < rowRuns_[std::size_t(figureRow) + 1]; ++i) {
        const int from = std::max(fromColumn, runs_[i].first);
        const int to = std::min(toColumn, runs_[i].last);
        if (from < to)
            std::memcpy(destination + std::size_t(from - fromColumn) * 3, source + std::size_t(from) * 3,
                        std::size_t(to - from) * 3);
    }
}

const MarkerFigure *MarkerFigureCache::Get(std::int32_t size, MarkerClass markerClass, FigureShape shape)
{
    if (size < 1 || size > kMaxSize)
        return nullptr;
    const auto key = std::make_tuple(size, ClassIndex(markerClass), static_cast<int>(shape));
    auto it = figures_.find(key);
    if (it == figures_.end())
        it = figures_.emplace(key, MarkerFigure(size, markerClass, shape)).first;
    return &it->second;
}

} // namespace tallyra
