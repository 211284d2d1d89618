#pragma once

#include "base/control_values.h"
#include "markers/marker.h"
#include "markers/marker_index.h"
#include "markers/marker_place.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tallyra {

// Told of every change so that the view repaints only what changed, the
// counters rewrite only the counts that changed and the history can record
// each change. Every call comes after the store has changed; indices are
// those after the change (for a removal, the place the marker left).
class MarkerStoreListener {
public:
    virtual ~MarkerStoreListener() = default;
    // Added, or inserted before the marker that held `index`.
    virtual void MarkerAdded(std::size_t /*index*/) {}
    virtual void MarkerRemoved(std::size_t /*index*/, const Marker & /*removed*/) {}
    virtual void MarkerMoved(std::size_t /*index*/, const Marker & /*before*/) {}
    // The box stays; the figure's colour and two counts change.
    virtual void MarkerClassChanged(std::size_t /*index*/, MarkerClass /*before*/) {}
    // A clear or a restore replaced the whole list; AllMarkersChanged follows.
    virtual void MarkersReplaced(const std::vector<Marker> & /*before*/) {}
    // Resizes, clears and restores touch every marker.
    virtual void AllMarkersChanged() {}
    virtual void CountChanged(MarkerClass) {}
};

// The ordered list of dynamic markers, oldest first, with per-class counts.
// Indices are 0-based: index 0 is the oldest marker.
class MarkerStore {
public:
    static constexpr std::size_t kCapacity = 65535;
    static constexpr std::int32_t kStartPointSize = PointSizeValues::kStart;

    MarkerStore();

    // Listeners are told in the order they were added, each of every call
    // of one change before the next. None may be added or removed while they
    // are being told of a change.
    void AddListener(MarkerStoreListener *listener);
    void RemoveListener(MarkerStoreListener *listener);
    // Centres are clamped to 0 ... width and 0 ... height, bounds included.
    void SetBounds(std::int32_t width, std::int32_t height);
    std::int32_t BoundsWidth() const { return width_; }
    std::int32_t BoundsHeight() const { return height_; }

    std::uint16_t MarkerCount() const { return std::uint16_t(markers_.size()); }
    std::uint16_t ClassCount(MarkerClass c) const { return counts_[ClassIndex(c)]; }
    std::int32_t PointSize() const { return pointSize_; }
    const Marker &At(std::size_t index) const { return markers_[index]; }
    const std::vector<Marker> &Markers() const { return markers_; }

    // Returns false, changing nothing, when the store is full.
    bool AddMarker(MarkerClass markerClass, std::int32_t x, std::int32_t y);
    void RemoveLast();
    void RemoveAt(std::size_t index);
    void ClearMarkers();
    void ResizeAll(std::int32_t size);
    // Moves the marker so that its grabbed point (gx, gy) lies under the
    // pointer (px, py); the pointer, not the marker, is clamped to the bounds.
    void DragMarker(std::size_t index, std::int32_t px, std::int32_t py, std::int32_t gx, std::int32_t gy);

    // The operations below put back what undo recorded, so they take centres
    // as given, unclamped: a dragged marker may lie past the bounds. Each
    // marker they place takes the point size around its centre.

    // Puts a marker at `index` (0 ... MarkerCount); the markers from there on
    // move up one place. Returns false, changing nothing, when the store is
    // full or the index lies past the end.
    bool InsertMarker(std::size_t index, MarkerClass markerClass, std::int32_t x, std::int32_t y);
    // Keeps the marker's place in the order; both class counts follow.
    void SetMarkerClass(std::size_t index, MarkerClass markerClass);
    void MoveMarker(std::size_t index, std::int32_t x, std::int32_t y);
    // Replaces the whole list, as a clear does, by the first kCapacity places.
    void ReplaceMarkers(const std::vector<MarkerPlace> &places);

    std::optional<std::size_t> TopmostAt(std::int32_t x, std::int32_t y) const;
    std::vector<std::size_t> Within(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;

private:
    Marker BoxAround(MarkerClass markerClass, std::int32_t x, std::int32_t y) const;
    void SetBox(std::size_t index, const Marker &box);
    template <typename Tell>
    void TellListeners(Tell tell);

    std::vector<Marker> markers_;
    std::array<std::uint16_t, 4> counts_{};
    std::int32_t pointSize_ = kStartPointSize;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    MarkerIndex index_;
    std::vector<MarkerStoreListener *> listeners_;
};

} // namespace tallyra
