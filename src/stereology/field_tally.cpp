#include "stereology/field_tally.h"

#include "base/error.h"

#include <algorithm>
#include <string>

namespace tallyra {

namespace {

std::int64_t FieldsAcross(std::int64_t length, std::int64_t spacing) { return (length + spacing - 1) / spacing; }

// The field a clamped centre lies in; the last pixel's on the far edge.
std::int64_t FieldAlong(std::int32_t centre, std::int64_t length, std::int64_t spacing)
{
    return std::clamp<std::int64_t>(centre, 0, length - 1) / spacing;
}

} // namespace

FieldTally::FieldTally(std::int32_t spacing, std::int64_t width, std::int64_t height,
                       std::span<const MarkerLine> markers)
    : spacing_(spacing), width_(width), height_(height), rows_(FieldsAcross(height, spacing)),
      columns_(FieldsAcross(width, spacing))
{
    const std::uint64_t fields = FieldCount(spacing, width, height);
    if (fields > kMostFields)
        throw Error("A grid of spacing " + std::to_string(spacing) + " over " + std::to_string(width) + " x "
                    + std::to_string(height) + " pixels has " + std::to_string(fields) + " fields, more than "
                    + std::to_string(kMostFields));
    if (fields == 0)
        return;
    placed_.reserve(markers.size());
    for (const MarkerLine &m : markers) {
        const std::int64_t row = FieldAlong(m.y, height_, spacing_);
        const std::int64_t column = FieldAlong(m.x, width_, spacing_);
        placed_.push_back({std::uint64_t(row) * std::uint64_t(columns_) + std::uint64_t(column), m.markerClass});
    }
    std::sort(placed_.begin(), placed_.end(), [](const Placed &l, const Placed &r) { return l.field < r.field; });
}

std::uint64_t FieldTally::FieldCount(std::int32_t spacing, std::int64_t width, std::int64_t height)
{
    // Both fit 32 bits, so their product fits 64.
    return std::uint64_t(FieldsAcross(width, spacing)) * std::uint64_t(FieldsAcross(height, spacing));
}

std::pair<std::int64_t, std::int64_t> FieldTally::Extent(std::span<const MarkerLine> markers)
{
    if (markers.empty())
        return {0, 0};
    std::int64_t width = 1;
    std::int64_t height = 1;
    for (const MarkerLine &m : markers) {
        width = std::max<std::int64_t>(width, std::int64_t(m.x) + 1);
        height = std::max<std::int64_t>(height, std::int64_t(m.y) + 1);
    }
    return {width, height};
}

void FieldTally::ForEachField(const std::function<void(const GridField &)> &onField) const
{
    auto next = placed_.begin();
    std::uint64_t index = 0;
    for (std::int64_t row = 0; row < rows_; ++row) {
        for (std::int64_t column = 0; column < columns_; ++column, ++index) {
            GridField field;
            field.row = row;
            field.column = column;
            field.left = column * spacing_;
            field.top = row * spacing_;
            field.width = std::min(spacing_, width_ - field.left);
            field.height = std::min(spacing_, height_ - field.top);
            for (; next != placed_.end() && next->field == index; ++next)
                ++field.counts[std::size_t(ClassIndex(next->markerClass))];
            onField(field);
        }
    }
}

} // namespace tallyra
