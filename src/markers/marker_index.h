#pragma once

#include "markers/marker.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tallyra {

// Buckets markers by the cell of their top-left corner, so that finding the
// markers at a point or in a rectangle costs what lies there, not what the
// whole store holds. Each bucket keeps its indices ascending. The markers
// of every plane share the buckets: a look-up of one plane's passes over
// the others' in the cells it visits, which a stack's markers spread over
// its planes keep few.
class MarkerIndex {
public:
    void Clear();
    void Rebuild(const std::vector<Marker> &markers);
    // For the newest marker only; Insert makes room anywhere.
    void Add(std::size_t index, const Marker &marker);
    void Insert(std::size_t index, const Marker &marker);
    void Remove(std::size_t index, const Marker &marker);
    void Move(std::size_t index, const Marker &from, const Marker &to);

    // The newest marker of the chosen plane whose box holds (x, y).
    std::optional<std::size_t> TopmostAt(const std::vector<Marker> &markers, std::int32_t x, std::int32_t y,
                                         const PlaneChoice &plane) const;
    // Indices, ascending, of the markers of the chosen plane whose boxes
    // meet x0 <= x < x1, y0 <= y < y1.
    std::vector<std::size_t> Within(const std::vector<Marker> &markers, std::int32_t x0, std::int32_t y0,
                                    std::int32_t x1, std::int32_t y1, const PlaneChoice &plane) const;

    static constexpr std::int32_t kCell = 128;

private:
    template <typename Visit>
    void ForEachBucket(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Visit visit) const;
    static std::int64_t Key(std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }
    static std::int64_t CellOf(std::int64_t v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
    std::vector<std::uint16_t> &Bucket(const Marker &m) { return buckets_[Key(CellOf(m.left), CellOf(m.top))]; }

    std::unordered_map<std::int64_t, std::vector<std::uint16_t>> buckets_;
    std::int32_t size_ = 0;
};

} // namespace tallyra
