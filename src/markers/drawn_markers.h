#pragma once

#include "base/int_rect.h"
#include "base/view_scale.h"
#include "markers/marker_store.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyra {

// The markers as the view draws them at a scale, in view coordinates (see
// ViewScale). One box per marker serves painting, hit-testing and the scroll
// ranges, so the pointer reaches exactly what is drawn.
//
// A marker is drawn as the shared figure of size DrawnSize(size), centred on
// its scaled centre: the box starts DrawnSize / 2 left of and above
// ToView(centre). At 100 % that is exactly the marker's own box. Below 100 %
// the figure keeps at least kSmallestDrawnSize pixels (or its own size, if
// smaller), so an overview of thousands of markers still shows each one.
// Markers of size 0 or less are not drawn and not hit.
class DrawnMarkers {
public:
    static constexpr std::int64_t kSmallestDrawnSize = 5;

    DrawnMarkers(const MarkerStore &store, const ViewScale &scale) : store_(store), scale_(scale) {}

    // round(size * scale), held at no less than min(size, kSmallestDrawnSize).
    static std::int64_t DrawnSize(std::int32_t size, const ViewScale &scale);
    static IntRect Box(const Marker &marker, const ViewScale &scale);
    IntRect Box(const Marker &marker) const { return Box(marker, scale_); }

    // The newest marker whose drawn box holds the view point.
    std::optional<std::size_t> TopmostAt(std::int64_t x, std::int64_t y) const;
    // Indices, oldest first, of the markers whose drawn boxes meet the view
    // rectangle.
    std::vector<std::size_t> Within(const IntRect &view) const;
    // The right and bottom edges (x1, y1) that drawn boxes reach, for the
    // scroll ranges: boxes past the right or bottom edge of the picture widen
    // them, those past the left or top edge do not. 0 where there are no
    // markers. A pass over every marker: for a change of scale; between
    // changes, widening by Box() of the marker that moved is enough.
    IntRect Extent() const;

private:
    const MarkerStore &store_;
    ViewScale scale_;
};

} // namespace tallyra
