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
// A dashed ring has about one dash and one gap for every this many pixels
// of its circumference.
constexpr double kDashPeriod = 8;

} // namespace

MarkerFigure::MarkerFigure(std::int32_t size, MarkerClass markerClass, FigureShape shape)
    : size_(size), pixels_(size, size, kWhite), opaque_(std::size_t(size) * std::size_t(size), 0),
      firstRuns_(std::size_t(size))
{
    // Work in doubled coordinates so that every distance is an integer: the
    // circle's centre lies at (size, size), a pixel's centre at (2x+1, 2y+1).
    // The disc's ring runs 1 pixel either side of a path of radius size/2 - 1,
    // so it reaches the box's edge and covers the two outermost columns and
    // rows.
    const std::int64_t ringRadius = size > 4 ? size - 4 : 0;
    const std::int64_t ring = ringRadius * ringRadius;
    // A stroke of width w keeps within w doubled units of its middle.
    const std::int64_t stroke = std::max(kThinnestStroke, size / kStrokeDivisor);
    const std::int64_t hollowRadius = std::max<std::int64_t>(size - 2 * stroke, 0);
    const std::int64_t hollow = hollowRadius * hollowRadius;
    const std::int64_t halfwayRadius = std::max<std::int64_t>(size - stroke, 0);
    const std::int64_t halfway = halfwayRadius * halfwayRadius;
    // A dot's white ring is one pixel wide.
    const std::int64_t dotRadius = std::max<std::int64_t>(size - 2, 0);
    const std::int64_t dot = dotRadius * dotRadius;
    const Rgb fill = ClassColor(markerClass);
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
        const std::int64_t d = dx * dx + dy * dy;
        switch (shape) {
        case FigureShape::Disc:
            colour = d < ring ? fill : kBlack;
            return true;
        case FigureShape::Dot:
            colour = d < dot ? fill : kWhite;
            return true;
        case FigureShape::Ring:
            colour = fill;
            return d >= hollow;
        case FigureShape::Cross:
            colour = fill;
            return onCross(dx, dy);
        case FigureShape::DashedRing:
            colour = fill;
            return d >= hollow && onDash(dx, dy);
        case FigureShape::GreyCross:
            colour = kGrey;
            return onCross(dx, dy);
        case FigureShape::Halo:
            // The white ring outside, the black one inside, each a stroke wide.
            colour = d >= halfway ? kWhite : kBlack;
            return d >= hollow;
        }
        return false;
    };
    std::vector<std::vector<Run>> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        const std::int64_t dy = 2 * y + 1 - size;
        std::vector<Run> &runs = rows[std::size_t(y)];
        for (int x = 0; x < size; ++x) {
            Rgb colour;
            if (!InCircle(size, x, y) || !colourAt(2 * x + 1 - size, dy, colour))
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

const MarkerFigure *MarkerFigureCache::Get(std::int32_t size, MarkerClass markerClass, FigureShape shape)
{
    if (size < 1 || size > kMaxSize)
        return nullptr;
    Use(size);
    const auto key = std::make_tuple(size, ClassIndex(markerClass), static_cast<int>(shape));
    auto it = figures_.find(key);
    if (it == figures_.end())
        it = figures_.emplace(key, MarkerFigure(size, markerClass, shape)).first;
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
