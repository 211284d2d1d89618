#include "markers/marker_figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tallyra {

namespace {

// Rings and crosses are drawn with strokes this fraction of the size, but
// never thinner than the disc's ring, so that they show on any photo.
constexpr std::int32_t kStrokeDivisor = 8;
constexpr std::int32_t kThinnestStroke = 2;
// Insets in doubled units: the disc's black edge is 2 pixels, a dot's white
// ring 1.
constexpr std::int64_t kEdgeInset = 4;
constexpr std::int64_t kDotRingInset = 2;
// A dashed ring has about one dash and one gap for every this many pixels
// of its circumference.
constexpr double kDashPeriod = 8;

enum class Outline { Circle, Square, Diamond, Triangle };

Outline OutlineOf(MarkerClass markerClass, FigureShape shape, ClassCue cue)
{
    // What the view marks beyond the markers is round in either look: a
    // proposal, a place turned down, the place the keys act on.
    if (cue == ClassCue::Colours || shape == FigureShape::Dot || shape == FigureShape::DashedRing
        || shape == FigureShape::GreyCross || shape == FigureShape::Halo)
        return Outline::Circle;
    switch (markerClass) {
    case MarkerClass::R:
        return Outline::Circle;
    case MarkerClass::G:
        return Outline::Square;
    case MarkerClass::B:
        return Outline::Diamond;
    case MarkerClass::K:
        return Outline::Triangle;
    }
    return Outline::Circle;
}

// Whether the point (dx, dy), in doubled units from the centre of a figure
// of `size`, lies within the outline drawn `inset` doubled units inside. The
// circle is the box's inscribed one; the square's side is 7/8 of the box,
// about the circle's area; the diamond's corners and the triangle's apex and
// base touch the box's sides, as the circle does.
bool Inside(Outline outline, std::int32_t size, std::int64_t dx, std::int64_t dy, std::int64_t inset)
{
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    switch (outline) {
    case Outline::Circle: {
        const std::int64_t radius = std::max<std::int64_t>(size - inset, 0);
        return dx * dx + dy * dy < radius * radius;
    }
    case Outline::Square:
        return 8 * std::max(ax, ay) < 7 * std::int64_t(size) - 8 * inset;
    case Outline::Diamond:
        return double(ax + ay) <= double(size) - double(inset) * std::numbers::sqrt2;
    case Outline::Triangle: {
        // The sides rise two rows for each column; sqrt(5) is their slant.
        const double slant = std::sqrt(5.0);
        return dy < size - inset && double(2 * ax - dy) < double(size) - double(inset) * slant;
    }
    }
    return false;
}

} // namespace

MarkerFigure::MarkerFigure(std::int32_t size, MarkerClass markerClass, FigureShape shape, ClassCue cue)
    : size_(size), pixels_(size, size, kWhite), opaque_(std::size_t(size) * std::size_t(size), 0),
      firstRuns_(std::size_t(size))
{
    // Work in doubled coordinates so that every distance is an integer: the
    // figure's centre lies at (size, size), a pixel's centre at (2x+1, 2y+1).
    // The disc's edge lies 2 pixels inside the outline, so on the circle it
    // covers the box's two outermost columns and rows.
    const Outline outline = OutlineOf(markerClass, shape, cue);
    // A stroke of width w keeps within 2w doubled units of the outline, or
    // w of a diagonal's middle.
    const std::int64_t stroke = std::max(kThinnestStroke, size / kStrokeDivisor);
    const Rgb fill = cue == ClassCue::Glyphs ? GlyphColor(markerClass) : ClassColor(markerClass);
    // Mirrored across both axes, as every figure is: each quarter of the
    // circle has an odd number of sectors, dashes at both of its ends, so
    // that a dash runs across each axis.
    const int sectors = 2 * std::max(1, int(std::lround(std::numbers::pi * size / kDashPeriod / 4))) + 1;
    const auto onDash = [sectors](std::int64_t dx, std::int64_t dy) {
        const double quarter = std::atan2(double(std::abs(dy)), double(std::abs(dx))) / (std::numbers::pi / 2);
        return std::min(int(quarter * sectors), sectors - 1) % 2 == 0;
    };
    const auto onCross = [stroke](std::int64_t dx, std::int64_t dy) {
        // Within the stroke of a diagonal: |dx -+ dy| / sqrt(2) <= stroke.
        return (dx - dy) * (dx - dy) <= 2 * stroke * stroke || (dx + dy) * (dx + dy) <= 2 * stroke * stroke;
    };
    const auto colourAt = [&](std::int64_t dx, std::int64_t dy, Rgb &colour) {
        const auto inside = [&](std::int64_t inset) { return Inside(outline, size, dx, dy, inset); };
        if (!inside(0))
            return false;
        switch (shape) {
        case FigureShape::Disc:
            colour = inside(kEdgeInset) ? fill : kBlack;
            return true;
        case FigureShape::Dot:
            colour = inside(kDotRingInset) ? fill : kWhite;
            return true;
        case FigureShape::Ring:
            colour = fill;
            return !inside(2 * stroke);
        case FigureShape::Cross:
            colour = fill;
            return onCross(dx, dy) || (cue == ClassCue::Glyphs && !inside(2 * stroke));
        case FigureShape::DashedRing:
            colour = fill;
            return !inside(2 * stroke) && onDash(dx, dy);
        case FigureShape::GreyCross:
            colour = kGrey;
            return onCross(dx, dy);
        case FigureShape::Halo:
            // The white ring outside, the black one inside, each a stroke wide.
            colour = inside(stroke) ? kBlack : kWhite;
            return !inside(2 * stroke);
        case FigureShape::Faint:
            // dx + dy is twice x + y less a constant: its half alternates
            // from pixel to pixel.
            colour = fill;
            return ((dx + dy) / 2 & 1) == 0;
        }
        return false;
    };
    std::vector<std::vector<Run>> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        const std::int64_t dy = 2 * y + 1 - size;
        std::vector<Run> &runs = rows[std::size_t(y)];
        for (int x = 0; x < size; ++x) {
            Rgb colour;
            if (!colourAt(2 * x + 1 - size, dy, colour))
                continue;
            pixels_.SetPixel(x, y, colour);
            opaque_[std::size_t(y) * std::size_t(size) + std::size_t(x)] = 1;
            if (!runs.empty() && runs.back().last == x)
                runs.back().last = x + 1;
            else
                runs.push_back({x, x + 1});
        }
    }
    const bool oneRunPerRow = std::all_of(rows.begin(), rows.end(), [](const auto &runs) { return runs.size() <= 1; });
    if (!oneRunPerRow)
        moreStart_.push_back(0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (!rows[y].empty())
            firstRuns_[y] = rows[y].front();
        if (oneRunPerRow)
            continue;
        if (rows[y].size() > 1)
            moreRuns_.insert(moreRuns_.end(), rows[y].begin() + 1, rows[y].end());
        moreStart_.push_back(moreRuns_.size());
    }
}

bool MarkerFigure::InCircle(std::int32_t size, std::int64_t x, std::int64_t y)
{
    const std::int64_t dx = 2 * x + 1 - size;
    const std::int64_t dy = 2 * y + 1 - size;
    return x >= 0 && y >= 0 && x < size && y < size && dx * dx + dy * dy < std::int64_t(size) * size;
}

void MarkerFigure::DrawRun(std::uint8_t *destination, const std::uint8_t *source, Run run, int fromColumn,
                           int toColumn) const
{
    const int from = std::max(fromColumn, run.first);
    const int to = std::min(toColumn, run.last);
    if (from < to)
        std::memcpy(destination + std::size_t(from - fromColumn) * 3, source + std::size_t(from) * 3,
                    std::size_t(to - from) * 3);
}

void MarkerFigure::DrawRow(std::uint8_t *destination, int figureRow, int fromColumn, int toColumn) const
{
    // Each run copies in one piece. A disc's row is one run, drawn for each
    // of the many markers; rings and crosses go the longer way.
    const std::uint8_t *source = pixels_.Row(figureRow);
    const std::size_t row = std::size_t(figureRow);
    if (!moreStart_.empty()) {
        DrawRuns(destination, source, row, fromColumn, toColumn);
        return;
    }
    DrawRun(destination, source, firstRuns_[row], fromColumn, toColumn);
}

void MarkerFigure::DrawRuns(std::uint8_t *destination, const std::uint8_t *source, std::size_t row, int fromColumn,
                            int toColumn) const
{
    DrawRun(destination, source, firstRuns_[row], fromColumn, toColumn);
    for (std::size_t i = moreStart_[row]; i < moreStart_[row + 1]; ++i)
        DrawRun(destination, source, moreRuns_[i], fromColumn, toColumn);
}

const MarkerFigure *MarkerFigureCache::Get(std::int32_t size, MarkerClass markerClass, FigureShape shape, ClassCue cue)
{
    if (size < 1 || size > kMaxSize)
        return nullptr;
    Use(size);
    const auto key = std::make_tuple(size, ClassIndex(markerClass), static_cast<int>(shape), static_cast<int>(cue));
    auto it = figures_.find(key);
    if (it == figures_.end())
        it = figures_.emplace(key, MarkerFigure(size, markerClass, shape, cue)).first;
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
    std::erase_if(figures_, [dropped](const auto &entry) { return std::get<0>(entry.first) == dropped; });
}

} // namespace tallyra
