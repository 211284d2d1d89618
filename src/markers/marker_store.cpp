#include "markers/marker_store.h"

#include <algorithm>

namespace tallyra {

MarkerStore::MarkerStore()
{
    markers_.reserve(kCapacity);
}

void MarkerStore::SetBounds(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
}

bool MarkerStore::AddMarker(MarkerClass markerClass, std::int32_t x, std::int32_t y)
{
    if (markers_.size() >= kCapacity)
        return false;
    const std::int32_t cx = std::clamp(x, 0, std::max(width_, 0));
    const std::int32_t cy = std::clamp(y, 0, std::max(height_, 0));
    markers_.push_back(
        {markerClass, WrappingSubtract(cx, pointSize_ / 2), WrappingSubtract(cy, pointSize_ / 2), pointSize_});
    ++counts_[ClassIndex(markerClass)];
    index_.Add(markers_.size() - 1, markers_.back());
    if (listener_) {
        listener_->MarkerAdded(markers_.size() - 1);
        listener_->CountChanged(markerClass);
    }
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
    const Marker removed = markers_[index];
    index_.Remove(index, removed);
    markers_.erase(markers_.begin() + std::ptrdiff_t(index));
    --counts_[ClassIndex(removed.markerClass)];
    if (listener_) {
        listener_->MarkerRemoved(index, removed);
        listener_->CountChanged(removed.markerClass);
    }
}

void MarkerStore::ClearMarkers()
{
    markers_.clear();
    counts_ = {};
    index_.Clear();
    if (listener_) {
        listener_->AllMarkersChanged();
        for (MarkerClass c : kMarkerClasses)
            listener_->CountChanged(c);
    }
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
    if (listener_)
        listener_->AllMarkersChanged();
}

void MarkerStore::DragMarker(std::size_t index, std::int32_t px, std::int32_t py, std::int32_t gx, std::int32_t gy)
{
    if (index >= markers_.size())
        return;
    const Marker before = markers_[index];
    Marker &m = markers_[index];
    m.left = WrappingSubtract(std::clamp(px, 0, std::max(width_, 0)), gx);
    m.top = WrappingSubtract(std::clamp(py, 0, std::max(height_, 0)), gy);
    if (m == before)
        return;
    index_.Move(index, before, m);
    if (listener_)
        listener_->MarkerMoved(index, before);
}

std::optional<std::size_t> MarkerStore::TopmostAt(std::int32_t x, std::int32_t y) const
{
    return index_.TopmostAt(markers_, x, y);
}

std::vector<std::size_t> MarkerStore::Within(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
{
    return index_.Within(markers_, x0, y0, x1, y1);
}

} // namespace tallyra
