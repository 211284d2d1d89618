#pragma once

#include "base/view_scale.h"
#include "stereology/counting_frame.h"

#include <cstdint>
#include <vector>

namespace tallyra {

// The counting frame of every grid field as the view draws it at a scale,
// row by row, for a band of view columns, in the grid's manner: each line is
// one screen pixel wide at its scaled place (the picture line p on view line
// ToView(p)), drawn only where it lies on the picture. The inclusion edges
// are dashed, kDash view pixels black then kDash white along the line; the
// exclusion line is solid black, so the two read apart without colour. At
// 100 % the drawn pixels are exactly those that CountingFrame::PlaceOf puts
// on an edge: the top edge x in (left, right], the right edge y in [top,
// bottom), and solid the left edge from the field's top to the bottom edge,
// the bottom edge, and the right edge from the bottom edge to the field's
// bottom. The exclusion line is drawn over the inclusion edges where a
// reduced view puts both on one pixel.
class ScaledFrame {
public:
    static constexpr std::int64_t kDash = 4;

    // View columns [x0, x1) of a picture of width x height.
    ScaledFrame(const CountingFrame &frame, std::int32_t width, std::int32_t height, const ViewScale &scale,
                std::int64_t x0, std::int64_t x1);

    // Draws the frame's pixels of view row y onto `destination`, which
    // points at the pixel under column x0.
    void DrawRow(std::int64_t y, std::uint8_t *destination) const;

private:
    // A field column's lines in view columns; -1 where a line is off the
    // picture or the band.
    struct Column {
        std::int64_t field;
        std::int64_t left;
        std::int64_t right;
    };
    // A closed span of view pixels along a line.
    struct Span {
        std::int64_t first;
        std::int64_t last;
    };

    // The view columns of the picture columns [first, last], within the band.
    Span Across(std::int64_t first, std::int64_t last) const;
    // The view rows of the picture rows [first, last], within the picture.
    Span Down(std::int64_t first, std::int64_t last) const;
    void DrawRows(std::int64_t y, std::uint8_t *destination, bool solid) const;
    void DrawColumns(std::int64_t y, std::uint8_t *destination, bool solid) const;
    void Put(std::uint8_t *destination, std::int64_t x, std::int64_t along, bool solid) const;

    CountingFrame frame_;
    std::int32_t width_;
    std::int32_t height_;
    ViewScale scale_;
    std::int64_t x0_;
    // The part of [x0, x1) on the scaled picture.
    std::int64_t from_;
    std::int64_t to_;
    std::int64_t viewHeight_;
    std::vector<Column> columns_;
};

} // namespace tallyra
