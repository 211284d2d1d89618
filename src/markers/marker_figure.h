#pragma once

#include "base/raster.h"
#include "markers/marker_class.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace tallyra {

// What a figure looks like within its outline: a circle of diameter
// size - 1, or in the glyph look the outline of its class.
enum class FigureShape {
    // The marker: filled in the class colour inside a 2-pixel black edge.
    Disc,
    // An edge in the class colour, see-through inside.
    Ring,
    // Two diagonal strokes in the class colour, crossing at the centre; in
    // the glyph look within an edge of the class's outline, which tells the
    // class.
    Cross,
    // A small filled circle in the class colour inside a 1-pixel white ring:
    // a dot that the ring shows on a dark photo and the colour on a light one.
    // Too small to show an outline, it is round in either look.
    Dot,
    // The ring in dashes: something proposed, not yet a marker.
    DashedRing,
    // The cross in grey, whatever the class: something turned down.
    GreyCross,
    // A black ring inside a white one, whatever the class: the place that
    // the keys act on, seen on a dark photo and on a light one.
    Halo,
    // A marker of another plane than the one shown: every other pixel of
    // the circle, as on a chessboard, in the class colour, and the photo
    // showing through the rest.
    Faint,
};

inline constexpr std::size_t kFigureShapeCount = 8;

// What tells the classes apart.
enum class ClassCue {
    // The class colour alone, every figure round: the markers as saved.
    Colours,
    // A look that does not rest on colour alone: each class its own outline,
    // R a circle, G a square, B a diamond and K a triangle, in GlyphColor.
    Glyphs,
};

// The pixels of one figure of a given size, class, shape and cue,
// see-through outside it. Screen and saved pictures both draw these pixels.
class MarkerFigure {
public:
    MarkerFigure(std::int32_t size, MarkerClass markerClass, FigureShape shape = FigureShape::Disc,
                 ClassCue cue = ClassCue::Colours);

    // Whether the pixel (x, y) of a figure of `size` lies within its circle:
    // what every round figure fills at most, and the hit area of a dot. The
    // glyphs' outlines keep within the box.
    static bool InCircle(std::int32_t size, std::int64_t x, std::int64_t y);

    std::int32_t size() const { return size_; }
    const Raster &pixels() const { return pixels_; }
    bool Opaque(int x, int y) const { return opaque_[std::size_t(y) * std::size_t(size_) + std::size_t(x)] != 0; }

    // Draws the figure's row `figureRow`, columns [fromColumn, toColumn), onto
    // `destination`, which points at the pixel under column `fromColumn`.
    void DrawRow(std::uint8_t *destination, int figureRow, int fromColumn, int toColumn) const;

private:
    struct Run {
        int first = 0;
        int last = 0; // one past; empty when first == last
    };

    void DrawRun(std::uint8_t *destination, const std::uint8_t *source, Run run, int fromColumn, int toColumn) const;
    void DrawRuns(std::uint8_t *destination, const std::uint8_t *source, std::size_t row, int fromColumn,
                  int toColumn) const;

    std::int32_t size_;
    Raster pixels_;
    std::vector<std::uint8_t> opaque_;
    // The opaque columns of each row as runs: the first run of row y in
    // firstRuns_[y]; any further runs of it in moreRuns_, from
    // moreRuns_[moreStart_[y]] up to moreRuns_[moreStart_[y + 1]]. A disc's
    // rows have one run each and moreStart_ stays empty, so that drawing the
    // many markers looks up a single run a row.
    std::vector<Run> firstRuns_;
    std::vector<Run> moreRuns_;
    std::vector<std::size_t> moreStart_;
};

// Makes each (size, class, shape, cue) figure once. Sizes outside 1 ... kMaxSize
// have no pixels: they occur only for a moment while the point size is being
// typed. Only the figures of the kKeptSizes sizes asked for last are kept, so
// that zooming through every scale does not pile up figures of every scaled
// size; a figure stays valid until kKeptSizes other sizes have been asked for.
class MarkerFigureCache {
public:
    static constexpr std::int32_t kMaxSize = 4096;
    static constexpr std::size_t kKeptSizes = 3;

    const MarkerFigure *Get(std::int32_t size, MarkerClass markerClass, FigureShape shape = FigureShape::Disc,
                            ClassCue cue = ClassCue::Colours);
    std::size_t FigureCount() const { return figures_.size(); }

private:
    void Use(std::int32_t size);

    std::map<std::tuple<std::int32_t, int, int, int>, MarkerFigure> figures_;
    // The sizes asked for last, newest first.
    std::vector<std::int32_t> recentSizes_;
};

} // namespace tallyra
