#include "markers/second_count.h"

#include <algorithm>
#include <tuple>

namespace tallyra {

namespace {

auto OrderOf(const Disagreement &d) { return std::tuple(d.y, d.x, int(d.kind)); }

auto PlaceOf(std::int32_t x, std::int32_t y) { return std::tuple(y, x); }

} // namespace

SecondCount::SecondCount(std::vector<MarkerLine> there, std::int32_t radius) : there_(std::move(there)), radius_(radius)
{}

void SecondCount::Match(const MarkerStore &store)
{
    here_.clear();
    here_.reserve(store.MarkerCount());
    for (const Marker &m : store.Markers())
        here_.push_back({m.markerClass, m.CentreX(), m.CentreY()});
    pairs_ = MatchMarkers(here_, there_, radius_);
    agreement_ = CompareCounts(here_, there_, pairs_);

    const auto clamped = [&store](MarkerLine line) {
        line.x = std::clamp(line.x, 0, store.BoundsWidth());
        line.y = std::clamp(line.y, 0, store.BoundsHeight());
        return line;
    };
    marks_.clear();
    disagreements_.clear();
    for (const MarkerPair &p : pairs_) {
        marks_.push_back({clamped(there_[p.b]), FigureShape::Ring});
        if (here_[p.a].markerClass != there_[p.b].markerClass)
            disagreements_.push_back({Disagreement::Kind::TwoClasses, here_[p.a].x, here_[p.a].y});
    }
    for (ComparisonMark mark : UnpairedMarks(here_, there_, pairs_)) {
        mark.line = clamped(mark.line);
        const auto kind =
            mark.shape == FigureShape::Ring ? Disagreement::Kind::OnlyHere : Disagreement::Kind::OnlyThere;
        disagreements_.push_back({kind, mark.line.x, mark.line.y});
        marks_.push_back(mark);
    }
    std::sort(disagreements_.begin(), disagreements_.end(),
              [](const Disagreement &l, const Disagreement &r) { return OrderOf(l) < OrderOf(r); });
}

std::optional<Disagreement> SecondCount::After(std::int32_t x, std::int32_t y) const
{
    if (disagreements_.empty())
        return std::nullopt;
    const auto next = std::upper_bound(disagreements_.begin(), disagreements_.end(), PlaceOf(x, y),
                                       [](auto place, const Disagreement &d) { return place < PlaceOf(d.x, d.y); });
    return next == disagreements_.end() ? disagreements_.front() : *next;
}

std::optional<Disagreement> SecondCount::Before(std::int32_t x, std::int32_t y) const
{
    if (disagreements_.empty())
        return std::nullopt;
    const auto first = std::lower_bound(disagreements_.begin(), disagreements_.end(), PlaceOf(x, y),
                                        [](const Disagreement &d, auto place) { return PlaceOf(d.x, d.y) < place; });
    return first == disagreements_.begin() ? disagreements_.back() : *(first - 1);
}

} // namespace tallyra
