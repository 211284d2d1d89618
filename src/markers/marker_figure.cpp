#include "markers/marker_figure.h"

#include <algorithm>
#include <cstring>

namespace tallyra {

MarkerFigure::MarkerFigure(std::int32_t size, MarkerClass markerClass)
    : size_(size), pixels_(size, size, kWhite), opaque_(std::size_t(size) * std::size_t(size), 0),
      spans_(std::size_t(size), {0, 0})
{
    // Work in doubled coordinates so that every distance is an integer: the
    // circle's centre lies at (size, size), a pixel's centre at (2x+1, 2y+1).
    // The ring runs 1 pixel either side of a path of radius size/2 - 1, so it
    // reaches the box's edge and covers the two outermost columns and rows.
    const std::int64_t outer = std::int64_t(size) * size;
    const std::int64_t innerRadius = size > 4 ? size - 4 : 0;
    const std::int64_t inner = innerRadius * innerRadius;
    const Rgb fill = ClassColor(markerClass);
    for (int y = 0; y < size; ++y) {
        const std::int64_t dy = 2 * y + 1 - size;
        int first = size, last = 0;
        for (int x = 0; x < size; ++x) {
            const std::int64_t dx = 2 * x + 1 - size;
            const std::int64_t d = dx * dx + dy * dy;
            if (d >= outer)
                continue;
            pixels_.SetPixel(x, y, d < inner ? fill : kBlack);
            opaque_[std::size_t(y) * std::size_t(size) + std::size_t(x)] = 1;
            first = std::min(first, x);
            last = x + 1;
        }
        if (first < last)
            spans_[std::size_t(y)] = {first, last};
    }
}

void MarkerFigure::DrawRow(std::uint8_t *destination, int figureRow, int fromColumn, int toColumn) const
{
    // A circle's row is one unbroken run, so it copies in one piece.
    const auto [first, last] = spans_[std::size_t(figureRow)];
    const int from = std::max(fromColumn, first);
    const int to = std::min(toColumn, last);
    if (from >= to)
        return;
    std::memcpy(destination + std::size_t(from - fromColumn) * 3, pixels_.Row(figureRow) + std::size_t(from) * 3,
                std::size_t(to - from) * 3);
}

const MarkerFigure *MarkerFigureCache::Get(std::int32_t size, MarkerClass markerClass)
{
    if (size < 1 || size > kMaxSize)
        return nullptr;
    Use(size);
    auto key = std::make_pair(size, ClassIndex(markerClass));
    auto it = figures_.find(key);
    if (it == figures_.end())
        it = figures_.emplace(key, MarkerFigure(size, markerClass)).first;
    return &it->second;
}

void MarkerFigureCache::Use(std::int32_t size)
{
    if (!recentSizes_.empty() && recentSizes_.front() == size)
        return;
    std::erase(recentSizes_, size);
    recentSizes_.insert(recentSizes_.begin(), size);
    if (recentSizes_.size() <= kKeptSizes)
        return;
    const std::int32_t dropped = recentSizes_.back();
    recentSizes_.pop_back();
    std::erase_if(figures_, [dropped](const auto &entry) { return entry.first.first == dropped; });
}

} // namespace tallyra
