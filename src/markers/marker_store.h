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
// those after the change (for a removal, the place the marker left). Inside
// a batch (MarkerStore::Batch) the per-marker calls are held back and its
// end tells a summary instead.
class MarkerStoreListener {
public:
    virtual ~MarkerStoreListener() = default;
    // Added, or inserted before the marker that held `index`.
    virtual void MarkerAdded(std::size_t /*index*/) {}
    virtual void MarkerRemoved(std::size_t /*index*/, const Marker & /*removed*/) {}
    virtual void MarkerMoved(std::size_t /*index*/, const Marker & /*before*/) {}
    // The box stays; the figure's colour and two counts change.
    virtual void MarkerClassChanged(std::size_t /*index*/, MarkerClass /*before*/) {}
    // A clear, a restore or a batch replaced the markers from `from` on;
    // `before` holds them as they were. AllMarkersChanged follows.
    virtual void MarkersReplaced(std::size_t /*from*/, const std::vector<Marker> & /*before*/) {}
    // Resizes, clears, restores and batches may touch every marker.
    virtual void AllMarkersChanged() {}
    virtual void CountChanged(MarkerClass) {}
    // An add found the store full and changed nothing.
    virtual void StoreFull() {}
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
    // How many planes along z and t the picture has, 1 and 1 for a flat
    // one (the default, and what SetBounds sets): AddMarker clamps a plane
    // to 0 ... planes - 1 on each axis, as it clamps a centre.
    void SetPlanes(std::int32_t zPlanes, std::int32_t tPlanes);
    MarkerPlane Planes() const { return planes_; }

    std::uint16_t MarkerCount() const { return std::uint16_t(markers_.size()); }
    std::uint16_t ClassCount(MarkerClass c) const { return counts_[ClassIndex(c)]; }
    std::int32_t PointSize() const { return pointSize_; }
    const Marker &At(std::size_t index) const { return markers_[index]; }
    const std::vector<Marker> &Markers() const { return markers_; }
    // How many markers lie on the plane: a pass over every marker.
    std::size_t CountOn(const MarkerPlane &plane) const;

    // Runs `body` as one batch, also when it throws: listeners hear nothing
    // of each change inside it, and at its end one summary: MarkersReplaced
    // from the first place that changed and AllMarkersChanged, if anything
    // changed; CountChanged for each class whose count changed; StoreFull,
    // if an add was refused. An import of thousands of markers is thus one
    // repaint, one text per counter and one undo step. Batches may nest;
    // the outermost one tells.
    template <typename Body>
    void Batch(Body body);

    // Returns false, changing nothing, when the store is full; listeners
    // then hear StoreFull. The marker lies on `plane`, clamped to the
    // planes (SetPlanes).
    bool AddMarker(MarkerClass markerClass, std::int32_t x, std::int32_t y, MarkerPlane plane = {});
    void RemoveLast();
    void RemoveAt(std::size_t index);
    void ClearMarkers();
    void ResizeAll(std::int32_t size);
    // Moves the marker so that its grabbed point (gx, gy) lies under the
    // pointer (px, py); the pointer, not the marker, is clamped to the
    // bounds. A marker stays on its plane.
    void DragMarker(std::size_t index, std::int32_t px, std::int32_t py, std::int32_t gx, std::int32_t gy);

    // The operations below put back what undo recorded, so they take centres
    // and planes as given, unclamped: a dragged marker may lie past the
    // bounds. Each marker they place takes the point size around its centre.

    // Puts a marker at `index` (0 ... MarkerCount); the markers from there on
    // move up one place. Returns false, changing nothing, when the store is
    // full or the index lies past the end.
    bool InsertMarker(std::size_t index, MarkerClass markerClass, std::int32_t x, std::int32_t y,
                      MarkerPlane plane = {});
    // Keeps the marker's place in the order; both class counts follow.
    void SetMarkerClass(std::size_t index, MarkerClass markerClass);
    void MoveMarker(std::size_t index, std::int32_t x, std::int32_t y);
    // Replaces the markers from `from` on (the whole list, as a clear does,
    // by default) by the places, as many as there is room for. Tells
    // CountChanged for all four classes.
    void ReplaceMarkers(const std::vector<MarkerPlace> &places, std::size_t from = 0);

    // The look-ups of the markers at a point or in a rectangle take those of
    // the chosen plane (MarkerIndex).
    std::optional<std::size_t> TopmostAt(std::int32_t x, std::int32_t y,
                                         const PlaneChoice &plane = MarkerPlane{}) const;
    std::vector<std::size_t> Within(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                    const PlaneChoice &plane = MarkerPlane{}) const;

private:
    // An open batch: how deep it is nested and what the store held when it
    // began, to tell at its end what changed.
    struct OpenBatch {
        int depth = 0;
        // The markers before `from` are as they were; `before` holds the
        // rest as they were.
        std::size_t from = 0;
        std::vector<Marker> before;
        std::array<std::uint16_t, 4> counts{};
        std::int32_t pointSize = 0;
        bool refused = false;
    };

    Marker BoxAround(const MarkerPlace &place) const;
    void SetBox(std::size_t index, const Marker &box);
    template <typename Tell>
    void TellListeners(Tell tell);
    void BeginBatch();
    void EndBatch();
    bool Batching() const { return batch_.depth > 0; }
    // Called before the markers from `index` on change.
    void Replacing(std::size_t index);

    std::vector<Marker> markers_;
    std::array<std::uint16_t, 4> counts_{};
    std::int32_t pointSize_ = kStartPointSize;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // The number of planes along z and t.
    MarkerPlane planes_{1, 1};
    MarkerIndex index_;
    std::vector<MarkerStoreListener *> listeners_;
    OpenBatch batch_;
};

template <typename Body>
void MarkerStore::Batch(Body body)
{
    BeginBatch();
    try {
        body();
    } catch (...) {
        // What the body changed before it failed stays and is told.
        EndBatch();
        throw;
    }
    EndBatch();
}

} // namespace tallyra
