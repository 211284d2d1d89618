#pragma once

#include "markers/marker_line.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace tallyra {

// One field of the grid: the picture rectangle between neighbouring grid
// lines (narrower at the right and bottom edges) and its markers per class.
struct GridField {
    std::int64_t row = 0;    // from 0, top first
    std::int64_t column = 0; // from 0, left first
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::array<std::uint64_t, 4> counts{};
};

// Counts markers by the fields of the grid the program draws: lines at every
// multiple of the spacing from the picture's top-left corner. A marker on a
// line counts in the field to its right or below it. Markers are placed as
// the import places them, their centres clamped to 0 ... width and
// 0 ... height, so that one on the right or bottom edge counts in the last
// field. Nothing limits the number of markers; the fields are at most
// kMostFields, so that a stray size cannot ask for rows without end.
class FieldTally {
public:
    // A 50-megapixel picture at a spacing of 2 has 12.5 million fields.
    static constexpr std::uint64_t kMostFields = std::uint64_t(1) << 24;

    // The spacing is at least 1. Raises "A grid of spacing S over W x H
    // pixels has N fields, more than 16777216" beyond kMostFields.
    FieldTally(std::int32_t spacing, std::int64_t width, std::int64_t height, std::span<const MarkerLine> markers);

    // Rows times columns of the grid of `spacing` over a picture of width x height.
    static std::uint64_t FieldCount(std::int32_t spacing, std::int64_t width, std::int64_t height);

    // The smallest picture that holds every marker where the import would
    // place it on a picture that large: its right and bottom edges lie one
    // pixel past the largest centre, negative centres counting as 0. Empty
    // without markers.
    static std::pair<std::int64_t, std::int64_t> Extent(std::span<const MarkerLine> markers);

    std::int64_t Rows() const { return rows_; }
    std::int64_t Columns() const { return columns_; }
    // Every field in reading order, the empty ones included.
    void ForEachField(const std::function<void(const GridField &)> &onField) const;

private:
    struct Placed {
        std::uint64_t field;
        MarkerClass markerClass;
    };

    std::int64_t spacing_;
    std::int64_t width_;
    std::int64_t height_;
    std::int64_t rows_;
    std::int64_t columns_;
    std::vector<Placed> placed_; // ordered by field
};

} // namespace tallyra
