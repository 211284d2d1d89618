#pragma once

#include "base/view_scale.h"
#include "markers/marker_line.h"
#include "comparison/second_count.h"
#include "render/compose_view.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tallyra {

// The halo that rings the markers of one disagreement, of `pointSize`, at
// their places (MarkedPlaces): about the middle of the places, its
// diameter the widest span between them and the markers' size, so that it
// holds the pair of two classes, or the one marker alone.
KeyedPlace RingAround(std::span<const MarkerLine> places, std::int32_t pointSize);

// Of `disagreements`, the one whose mark holds the view point (x, y) at
// `scale`: its place within the box a marker of `pointSize` is drawn in,
// held at no less than DrawnProposals::kSmallestRing so that it can be
// pointed at when the view is far out; the nearest place first. None when
// there is none.
std::optional<Disagreement> DisagreementAt(std::span<const Disagreement> disagreements, std::int32_t pointSize,
                                           const ViewScale &scale, std::int64_t x, std::int64_t y);

} // namespace tallyra
