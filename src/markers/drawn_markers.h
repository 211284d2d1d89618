#pragma once

#include "base/int_rect.h"
#include "base/view_scale.h"
#include "markers/marker_store.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyra {

// How the view draws the markers: as their figures, as every saved picture
// shows them, or, for fields where cells touch, each as a dot of
// DrawnMarkers::kFineSize pixels at any scale, so that the picture beside a
// marker stays in reach of the pointer.
enum class MarkerLook { Figures, Fine };

// The markers as the view draws them at a scale, in view coordinates (see
// ViewScale). One box per marker serves painting, hit-testing and the scroll
// ranges, so the pointer reaches exactly what is drawn.
//
// A marker is drawn as the shared figure of size DrawnSize(size), centred on
// its scaled centre: the box starts DrawnSize / 2 left of and above
// ToView(centre). At 100 % that is exactly the marker's own box. Below 100 %
// the figure keeps at least kSmallestDrawnSize pixels (or its own size, if
// smaller), so an overview of thousands of markers still shows each one.
// Markers of size 0 or less are not drawn and not hit. Fine markers are dots
// of kFineSize, whatever their size and the scale, hit only within the dot,
// and centred on the middle of their centre's pixel, which a magnified view
// draws as a block.
//
// Only the markers of the plane shown are drawn and hit; those of the
// other planes can be drawn under them (ForEachElsewhere), never hit.
class DrawnMarkers {
public:
    static constexpr std::int64_t kSmallestDrawnSize = 5;
    static constexpr std::int64_t kFineSize = 5;

    DrawnMarkers(const MarkerStore &store, const ViewScale &scale, MarkerLook look = MarkerLook::Figures,
                 MarkerPlane plane = {})
        : store_(store), scale_(scale), look_(look), plane_(plane)
    {}

    // round(size * scale), held at no less than min(size, kSmallestDrawnSize);
    // kFineSize for fine markers.
    static std::int64_t DrawnSize(std::int32_t size, const ViewScale &scale, MarkerLook look = MarkerLook::Figures);
    static IntRect Box(const Marker &marker, const ViewScale &scale, MarkerLook look = MarkerLook::Figures);
    IntRect Box(const Marker &marker) const { return Box(marker, scale_, look_); }

    // The newest marker drawn at the view point: whose box holds it, or for
    // fine markers whose dot does.
    std::optional<std::size_t> TopmostAt(std::int64_t x, std::int64_t y) const;
    // Indices, oldest first, of the markers whose drawn boxes meet the view
    // rectangle.
    std::vector<std::size_t> Within(const IntRect &view) const;
    // Calls visit(index, drawn box) for the same markers in the same order,
    // without gathering them first: far out, a view holds every marker.
    template <typename Visit>
    void ForEachWithin(const IntRect &view, Visit visit) const
    {
        ForEachKept(
            view, plane_, [this](const Marker &m) { return m.plane == plane_; }, visit);
    }
    // The same for the markers of every other plane.
    template <typename Visit>
    void ForEachElsewhere(const IntRect &view, Visit visit) const
    {
        ForEachKept(
            view, std::nullopt, [this](const Marker &m) { return m.plane != plane_; }, visit);
    }
    // The right and bottom edges (x1, y1) that drawn boxes reach, for the
    // scroll ranges: boxes past the right or bottom edge of the picture widen
    // them, those past the left or top edge do not. 0 where there are no
    // markers. A pass over every marker: for a change of scale; between
    // changes, widening by Box() of the marker that moved is enough.
    IntRect Extent() const;

private:
    // The box of `drawnSize` centred on the marker's scaled centre.
    static IntRect Placed(const Marker &marker, std::int64_t drawnSize, const ViewScale &scale, MarkerLook look)
    {
        const std::int64_t left =
            scale.ToView(marker.CentreX()) + DotShift(marker.CentreX(), scale, look) - drawnSize / 2;
        const std::int64_t top =
            scale.ToView(marker.CentreY()) + DotShift(marker.CentreY(), scale, look) - drawnSize / 2;
        return {left, top, left + drawnSize, top + drawnSize};
    }
    // A dot, much smaller than a magnified pixel, marks the middle of its
    // centre's pixel rather than its corner.
    static std::int64_t DotShift(std::int64_t centre, const ViewScale &scale, MarkerLook look)
    {
        if (look != MarkerLook::Fine || !scale.Magnifies())
            return 0;
        // The view pixels that show the pixel start at ViewLength(centre).
        const std::int64_t first = scale.ViewLength(centre);
        return first + (scale.ViewLength(centre + 1) - first) / 2 - scale.ToView(centre);
    }
    // The picture rectangle that holds the centres of all markers that may
    // meet the view rectangle; empty when no marker is drawn.
    IntRect Centres(const IntRect &view) const;
    // Whether a pass over every marker is cheaper than the store's index.
    bool CoversMost(const IntRect &centres) const;
    // The markers of the chosen plane whose boxes meet the centre
    // rectangle, by the store's index.
    std::vector<std::size_t> Indexed(const IntRect &centres, const PlaneChoice &plane) const;
    // Calls visit(index, drawn box) for the markers that `keep` keeps whose
    // drawn boxes meet the view, oldest first; `indexed` is what the index
    // is asked for, every plane where `keep` keeps several.
    template <typename Keep, typename Visit>
    void ForEachKept(const IntRect &view, const PlaneChoice &indexed, Keep keep, Visit visit) const;

    const MarkerStore &store_;
    ViewScale scale_;
    MarkerLook look_;
    MarkerPlane plane_;
};

template <typename Keep, typename Visit>
void DrawnMarkers::ForEachKept(const IntRect &view, const PlaneChoice &indexed, Keep keep, Visit visit) const
{
    const IntRect centres = Centres(view);
    if (centres.empty())
        return;
    // Every marker has the point size; its drawn size is worked out once.
    const std::int32_t pointSize = store_.PointSize();
    const std::int64_t drawnSize = DrawnSize(pointSize, scale_, look_);
    const auto consider = [&](std::size_t index) {
        const Marker &m = store_.At(index);
        if (!keep(m))
            return;
        const IntRect box = m.size == pointSize ? Placed(m, drawnSize, scale_, look_) : Box(m);
        if (box.Meets(view))
            visit(index, box);
    };
    if (CoversMost(centres)) {
        for (std::size_t index = 0; index < store_.MarkerCount(); ++index)
            consider(index);
    } else {
        for (std::size_t index : Indexed(centres, indexed))
            consider(index);
    }
}

} // namespace tallyra
