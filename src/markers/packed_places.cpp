#include "markers/packed_places.h"

#include <algorithm>

namespace tallyra {

PackedPlaces::PackedPlaces(std::span<const Marker> markers)
{
    xs_.reserve(markers.size());
    ys_.reserve(markers.size());
    classes_.reserve(markers.size());
    for (const Marker &m : markers) {
        xs_.push_back(m.CentreX());
        ys_.push_back(m.CentreY());
        classes_.push_back(std::uint8_t(ClassIndex(m.markerClass)));
    }
    if (std::any_of(markers.begin(), markers.end(), [](const Marker &m) { return !m.plane.Flat(); })) {
        planes_.reserve(markers.size());
        for (const Marker &m : markers)
            planes_.push_back(m.plane);
    }
}

std::vector<MarkerPlace> PackedPlaces::Unpack() const
{
    std::vector<MarkerPlace> places;
    places.reserve(xs_.size());
    for (std::size_t i = 0; i < xs_.size(); ++i)
        places.push_back({kMarkerClasses[classes_[i]], xs_[i], ys_[i], planes_.empty() ? MarkerPlane{} : planes_[i]});
    return places;
}

} // namespace tallyra
