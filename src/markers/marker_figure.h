#pragma once

#include "base/raster.h"
#include "markers/marker_class.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tallyra {

// The pixels of one marker of a given size and class: a filled circle of
// diameter size - 1 inside a 2-pixel black ring, see-through outside it.
// Screen and saved pictures both draw these pixels.
class MarkerFigure {
public:
    MarkerFigure(std::int32_t size, MarkerClass markerClass);

    std::int32_t size() const { return size_; }
    const Raster &pixels() const { return pixels_; }
    bool Opaque(int x, int y) const { return opaque_[std::size_t(y) * std::size_t(size_) + std::size_t(x)] != 0; }

    // Draws the figure's row `figureRow`, columns [fromColumn, toColumn), onto
    // `destination`, which points at the pixel under column `fromColumn`.
    void DrawRow(std::uint8_t *destination, int figureRow, int fromColumn, int toColumn) const;

private:
    std::int32_t size_;
    Raster pixels_;
    std::vector<std::uint8_t> opaque_;
    // Per row, the opaque columns as one span [first, last), empty when first == last.
    std::vector<std::pair<int, int>> spans_;
};

// Makes each (size, class) figure once. Sizes outside 1 ... kMaxSize have no
// pixels: they occur only for a moment while the point size is being typed.
// Only the figures of the kKeptSizes sizes asked for last are kept, so that
// zooming through every scale does not pile up figures of every scaled size;
// a figure stays valid until kKeptSizes other sizes have been asked for.
class MarkerFigureCache {
public:
    static constexpr std::int32_t kMaxSize = 4096;
    static constexpr std::size_t kKeptSizes = 3;

    const MarkerFigure *Get(std::int32_t size, MarkerClass markerClass);
    std::size_t FigureCount() const { return figures_.size(); }

private:
    void Use(std::int32_t size);

    std::map<std::pair<std::int32_t, int>, MarkerFigure> figures_;
    // The sizes asked for last, newest first.
    std::vector<std::int32_t> recentSizes_;
};

} // namespace tallyra
