#include "markers/marker_store.h"

#include <algorithm>
#include <utility>

namespace tallyra {

MarkerStore::MarkerStore() { markers_.reserve(kCapacity); }

void MarkerStore::AddListener(MarkerStoreListener *listener) { listeners_.push_back(listener); }

void MarkerStore::RemoveListener(MarkerStoreListener *listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Tell>
void MarkerStore::TellListeners(Tell tell)
{
    // The end of a batch tells what its changes did.
    if (Batching())
        return;
    for (MarkerStoreListener *listener : listeners_)
        tell(*listener);
}

void MarkerStore::BeginBatch()
{
    if (batch_.depth++ > 0)
        return;
    batch_.from = markers_.size();
    batch_.counts = counts_;
    batch_.pointSize = pointSize_;
}

void MarkerStore::Replacing(std::size_t index)
{
    if (!Batching() || index >= batch_.from)
        return;
    // The markers between are still as they were when the batch began.
    batch_.before.insert(batch_.before.begin(), markers_.begin() + std::ptrdiff_t(index),
                         markers_.begin() + std::ptrdiff_t(batch_.from));
    batch_.from = index;
}

void MarkerStore::EndBatch()
{
    if (--batch_.depth > 0)
        return;
    const OpenBatch done = std::exchange(batch_, OpenBatch{});
    // Markers added and removed again inside the batch leave nothing to tell.
    const bool replaced = !done.before.empty() || markers_.size() != done.from;
    TellListeners([&](MarkerStoreListener &l) {
        if (replaced)
            l.MarkersReplaced(done.from, done.before);
        if (replaced || pointSize_ != done.pointSize)
            l.AllMarkersChanged();
        for (MarkerClass c : kMarkerClasses) {
            if (counts_[ClassIndex(c)] != done.counts[ClassIndex(c)])
                l.CountChanged(c);
        }
        if (done.refused)
            l.StoreFull();
    });
}

void MarkerStore::SetBounds(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
    planes_ = {1, 1};
}

void MarkerStore::SetPlanes(std::int32_t zPlanes, std::int32_t tPlanes)
{
    planes_ = {std::max(zPlanes, 1), std::max(tPlanes, 1)};
}

std::size_t MarkerStore::CountOn(const MarkerPlane &plane) const
{
    return std::size_t(
        std::count_if(markers_.begin(), markers_.end(), [&](const Marker &m) { return m.plane == plane; }));
}

Marker MarkerStore::BoxAround(const MarkerPlace &place) const
{
    return {place.markerClass, WrappingSubtract(place.x, pointSize_ / 2), WrappingSubtract(place.y, pointSize_ / 2),
            pointSize_, place.plane};
}

bool MarkerStore::AddMarker(MarkerClass markerClass, std::int32_t x, std::int32_t y, MarkerPlane plane)
{
    if (markers_.size() >= kCapacity) {
        if (Batching())
            batch_.refused = true;
        TellListeners([](MarkerStoreListener &l) { l.StoreFull(); });
        return false;
    }
    const std::int32_t cx = std::clamp(x, 0, std::max(width_, 0));
    const std::int32_t cy = std::clamp(y, 0, std::max(height_, 0));
    plane.z = std::clamp(plane.z, 0, planes_.z - 1);
    plane.t = std::clamp(plane.t, 0, planes_.t - 1);
    return InsertMarker(markers_.size(), markerClass, cx, cy, plane);
}

bool MarkerStore::InsertMarker(std::size_t index, MarkerClass markerClass, std::int32_t x, std::int32_t y,
                               MarkerPlane plane)
{
    if (markers_.size() >= kCapacity || index > markers_.size())
        return false;
    Replacing(index);
    const Marker &m = *markers_.insert(markers_.begin() + std::ptrdiff_t(index), BoxAround({markerClass, x, y, plane}));
    ++counts_[ClassIndex(markerClass)];
    // Appending, the common case, leaves every other entry of the index alone.
    if (index + 1 == markers_.size())
        index_.Add(index, m);
    else
        index_.Insert(index, m);
    TellListeners([&](MarkerStoreListener &l) {
        l.MarkerAdded(index);
        l.CountChanged(markerClass);
    });
    return true;
}

void MarkerStore::RemoveLast()
{
    if (!markers_.empty())
        RemoveAt(markers_.size() - 1);
}

void MarkerStore::RemoveAt(std::size_t index)
{
    if (index >= markers_.size())
        return;
    Replacing(index);
    const Marker removed = markers_[index];
    index_.Remove(index, removed);
    markers_.erase(markers_.begin() + std::ptrdiff_t(index));
    --counts_[ClassIndex(removed.markerClass)];
    TellListeners([&](MarkerStoreListener &l) {
        l.MarkerRemoved(index, removed);
        l.CountChanged(removed.markerClass);
    });
}

void MarkerStore::ClearMarkers() { ReplaceMarkers({}); }

void MarkerStore::ReplaceMarkers(const std::vector<MarkerPlace> &places, std::size_t from)
{
    from = std::min(from, markers_.size());
    Replacing(from);
    // The old markers go to the listeners as they were; a whole new list
    // gets a table of the full capacity again.
    std::vector<Marker> before;
    if (from == 0) {
        before.swap(markers_);
        markers_.reserve(kCapacity);
    } else {
        before.assign(markers_.begin() + std::ptrdiff_t(from), markers_.end());
        markers_.resize(from);
    }
    for (const Marker &m : before)
        --counts_[ClassIndex(m.markerClass)];
    const std::size_t count = std::min(places.size(), kCapacity - from);
    for (std::size_t i = 0; i < count; ++i) {
        markers_.push_back(BoxAround(places[i]));
        ++counts_[ClassIndex(places[i].markerClass)];
    }
    index_.Rebuild(markers_);
    TellListeners([&](MarkerStoreListener &l) {
        l.MarkersReplaced(from, before);
        l.AllMarkersChanged();
        for (MarkerClass c : kMarkerClasses)
            l.CountChanged(c);
    });
}

void MarkerStore::ResizeAll(std::int32_t size)
{
    for (Marker &m : markers_) {
        const std::int32_t cx = m.CentreX();
        const std::int32_t cy = m.CentreY();
        m.size = size;
        m.left = WrappingSubtract(cx, size / 2);
        m.top = WrappingSubtract(cy, size / 2);
    }
    pointSize_ = size;
    index_.Rebuild(markers_);
    TellListeners([](MarkerStoreListener &l) { l.AllMarkersChanged(); });
}

void MarkerStore::SetBox(std::size_t index, const Marker &box)
{
    const Marker before = markers_[index];
    if (box == before)
        return;
    Replacing(index);
    markers_[index] = box;
    index_.Move(index, before, box);
    TellListeners([&](MarkerStoreListener &l) { l.MarkerMoved(index, before); });
}

void MarkerStore::DragMarker(std::size_t index, std::int32_t px, std::int32_t py, std::int32_t gx, std::int32_t gy)
{
    if (index >= markers_.size())
        return;
    Marker box = markers_[index];
    box.left = WrappingSubtract(std::clamp(px, 0, std::max(width_, 0)), gx);
    box.top = WrappingSubtract(std::clamp(py, 0, std::max(height_, 0)), gy);
    SetBox(index, box);
}

void MarkerStore::MoveMarker(std::size_t index, std::int32_t x, std::int32_t y)
{
    if (index < markers_.size())
        SetBox(index, BoxAround({markers_[index].markerClass, x, y, markers_[index].plane}));
}

void MarkerStore::SetMarkerClass(std::size_t index, MarkerClass markerClass)
{
    if (index >= markers_.size() || markers_[index].markerClass == markerClass)
        return;
    Replacing(index);
    const MarkerClass before = std::exchange(markers_[index].markerClass, markerClass);
    --counts_[ClassIndex(before)];
    ++counts_[ClassIndex(markerClass)];
    TellListeners([&](MarkerStoreListener &l) {
        l.MarkerClassChanged(index, before);
        l.CountChanged(before);
        l.CountChanged(markerClass);
    });
}

std::optional<std::size_t> MarkerStore::TopmostAt(std::int32_t x, std::int32_t y, const PlaneChoice &plane) const
{
    return index_.TopmostAt(markers_, x, y, plane);
}

std::vector<std::size_t> MarkerStore::Within(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                             const PlaneChoice &plane) const
{
    return index_.Within(markers_, x0, y0, x1, y1, plane);
}

} // namespace tallyra
