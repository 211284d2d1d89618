#include "markers/marker_index.h"

#include <algorithm>

namespace tallyra {

void MarkerIndex::Clear() { buckets_.clear(); }

void MarkerIndex::Rebuild(const std::vector<Marker> &markers)
{
    buckets_.clear();
    for (std::size_t i = 0; i < markers.size(); ++i)
        Bucket(markers[i]).push_back(std::uint16_t(i));
    size_ = markers.empty() ? 0 : markers.front().size;
}

void MarkerIndex::Add(std::size_t index, const Marker &marker)
{
    // New markers are the newest, so appending keeps the bucket ascending.
    Bucket(marker).push_back(std::uint16_t(index));
    size_ = marker.size;
}

void MarkerIndex::Insert(std::size_t index, const Marker &marker)
{
    for (auto &[key, entries] : buckets_) {
        for (auto &entry : entries) {
            if (entry >= index)
                ++entry;
        }
    }
    auto &bucket = Bucket(marker);
    bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), std::uint16_t(index)), std::uint16_t(index));
    size_ = marker.size;
}

void MarkerIndex::Remove(std::size_t index, const Marker &marker)
{
    auto &bucket = Bucket(marker);
    bucket.erase(std::lower_bound(bucket.begin(), bucket.end(), std::uint16_t(index)));
    for (auto &[key, entries] : buckets_) {
        for (auto &entry : entries) {
            if (entry > index)
                --entry;
        }
    }
}

void MarkerIndex::Move(std::size_t index, const Marker &from, const Marker &to)
{
    if (CellOf(from.left) == CellOf(to.left) && CellOf(from.top) == CellOf(to.top))
        return;
    auto &old = Bucket(from);
    old.erase(std::lower_bound(old.begin(), old.end(), std::uint16_t(index)));
    auto &bucket = Bucket(to);
    bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), std::uint16_t(index)), std::uint16_t(index));
}

template <typename Visit>
void MarkerIndex::ForEachBucket(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Visit visit) const
{
    // Boxes are keyed by their top-left corner, so a box reaching into the
    // rectangle starts at most size - 1 pixels above or left of it.
    const std::int64_t cx0 = CellOf(x0 - size_ + 1), cx1 = CellOf(x1 - 1);
    const std::int64_t cy0 = CellOf(y0 - size_ + 1), cy1 = CellOf(y1 - 1);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > std::int64_t(buckets_.size())) {
        for (const auto &[key, bucket] : buckets_)
            visit(bucket);
        return;
    }
    for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
            auto it = buckets_.find(Key(cx, cy));
            if (it != buckets_.end())
                visit(it->second);
        }
    }
}

std::optional<std::size_t> MarkerIndex::TopmostAt(const std::vector<Marker> &markers, std::int32_t x, std::int32_t y,
                                                  const PlaneChoice &plane) const
{
    std::optional<std::size_t> best;
    if (size_ <= 0)
        return best;
    ForEachBucket(x, y, std::int64_t(x) + 1, std::int64_t(y) + 1, [&](const std::vector<std::uint16_t> &bucket) {
        for (auto entry = bucket.rbegin(); entry != bucket.rend(); ++entry) {
            if (best && *entry <= *best)
                break;
            const Marker &m = markers[*entry];
            if (m.Contains(x, y) && OnChosenPlane(m.plane, plane)) {
                best = *entry;
                break;
            }
        }
    });
    return best;
}

std::vector<std::size_t> MarkerIndex::Within(const std::vector<Marker> &markers, std::int32_t x0, std::int32_t y0,
                                             std::int32_t x1, std::int32_t y1, const PlaneChoice &plane) const
{
    std::vector<std::size_t> found;
    if (size_ <= 0 || x0 >= x1 || y0 >= y1)
        return found;
    ForEachBucket(x0, y0, x1, y1, [&](const std::vector<std::uint16_t> &bucket) {
        for (std::uint16_t entry : bucket) {
            const Marker &m = markers[entry];
            if (std::int64_t(m.left) + m.size > x0 && m.left < x1 && std::int64_t(m.top) + m.size > y0 && m.top < y1
                && OnChosenPlane(m.plane, plane))
                found.push_back(entry);
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace tallyra
