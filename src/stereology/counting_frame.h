#pragma once

#include <cstdint>
#include <optional>

namespace tallyra {

// The field of the grid whose counting frame counts a point.
struct FieldPlace {
    std::int64_t row = 0;    // from 0, top first
    std::int64_t column = 0; // from 0, left first

    friend bool operator==(const FieldPlace &, const FieldPlace &) = default;
};

// An unbiased counting frame of width x height pixels centred in every field
// of the grid of `spacing` (lines at every multiple of it from the picture's
// top-left corner), and Gundersen's rule for counting a point with it
// (H. J. G. Gundersen, "Notes on the estimation of the numerical density of
// arbitrary profiles: the edge effect", J. Microsc. 111 (1977) 219-223,
// Fig. 1). In picture coordinates, y growing downward:
//   - the inclusion edges, drawn dashed, are the top and the right edge;
//   - the exclusion line, drawn solid, is the left edge extended upward to
//     the field's top, the bottom edge, and the right edge extended downward
//     to the field's bottom.
// A point counts when it lies inside the frame or on an inclusion edge and
// not on the exclusion line; at a corner both rules apply, so only the
// top-right corner counts. Frames of the field's full size tile the picture
// and count every point exactly once, which is what makes the rule
// unbiased.
//
// Edges lie on pixel centres, as the grid's lines do: with the frame's
// offset ox = (spacing - width) / 2 and oy = (spacing - height) / 2 (rounded
// down), the frame of the field at row r and column c has its left edge at
// x = c * spacing + ox and its right edge at that plus width, its top edge at
// y = r * spacing + oy and its bottom edge at that plus height. It thus
// counts exactly width x height pixel centres: x in (left, right], y in
// [top, bottom).
class CountingFrame {
public:
    enum class Place { Inside, InclusionEdge, ExclusionLine, Outside };

    // Raises "The counting frame W x H with a guard of G pixels does not fit
    // a field of S x S pixels" unless 1 <= width, 1 <= height, 0 <= guard
    // and width + 2 guard <= spacing, height + 2 guard <= spacing: the guard
    // is the margin the frame keeps from the field's border on every side.
    CountingFrame(std::int32_t spacing, std::int32_t width, std::int32_t height, std::int32_t guard);

    std::int32_t Spacing() const { return spacing_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Guard() const { return guard_; }
    // How far the frame's left and top edges lie from the field's.
    std::int32_t OffsetX() const { return offsetX_; }
    std::int32_t OffsetY() const { return offsetY_; }
    // The area sampling fraction: the frame's area over the field's.
    double AreaFraction() const;

    // Where (x, y) lies with respect to the frame of the field at `field`;
    // the exclusion line's extensions reach the field's top and bottom
    // borders (the rows of the grid lines above and below it).
    Place PlaceOf(FieldPlace field, std::int64_t x, std::int64_t y) const;
    static bool Counts(Place place) { return place == Place::Inside || place == Place::InclusionEdge; }

    // The one field whose frame counts (x, y), if any; it may lie outside
    // the picture.
    std::optional<FieldPlace> CountingField(std::int64_t x, std::int64_t y) const;

private:
    std::int32_t spacing_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t guard_;
    std::int32_t offsetX_;
    std::int32_t offsetY_;
};

} // namespace tallyra
