#include "layers/scaled_frame.h"

#include "base/floor_division.h"

#include <algorithm>

namespace tallyra {

namespace {

constexpr int kChannels = 3;

void Paint(std::uint8_t *pixel, std::uint8_t value)
{
    pixel[0] = value;
    pixel[1] = value;
    pixel[2] = value;
}

} // namespace

ScaledFrame::ScaledFrame(const CountingFrame &frame, std::int32_t width, std::int32_t height, const ViewScale &scale,
                         std::int64_t x0, std::int64_t x1)
    : frame_(frame), width_(width), height_(height), scale_(scale), x0_(x0), from_(std::max<std::int64_t>(x0, 0)),
      to_(std::min(x1, scale.ViewLength(width))), viewHeight_(scale.ViewLength(height))
{
    if (from_ >= to_)
        return;
    const std::int64_t s = frame.Spacing();
    const auto inBand = [&](std::int64_t x) {
        if (x < 0 || x >= width_)
            return std::int64_t(-1);
        const std::int64_t v = scale_.ToView(x);
        return v >= from_ && v < to_ ? v : -1;
    };
    // A field's lines lie within it and on its right border, so the fields
    // from the one left of the band's first picture column on reach the band.
    const std::int64_t first = FloorDiv(scale.ToPicture(from_), s) - 1;
    const std::int64_t last = FloorDiv(scale.ToPicture(to_ - 1), s);
    for (std::int64_t c = first; c <= last; ++c) {
        const std::int64_t left = c * s + frame.OffsetX();
        columns_.push_back({c, inBand(left), inBand(left + frame.Width())});
    }
}

ScaledFrame::Span ScaledFrame::Across(std::int64_t first, std::int64_t last) const
{
    last = std::min<std::int64_t>(last, width_ - 1);
    if (first > last)
        return {0, -1};
    return {std::max(scale_.ToView(first), from_), std::min(scale_.ToView(last), to_ - 1)};
}

ScaledFrame::Span ScaledFrame::Down(std::int64_t first, std::int64_t last) const
{
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, height_ - 1);
    if (first > last)
        return {0, -1};
    return {scale_.ToView(first), scale_.ToView(last)};
}

void ScaledFrame::Put(std::uint8_t *destination, std::int64_t x, std::int64_t along, bool solid) const
{
    const bool black = solid || (along / kDash) % 2 == 0;
    Paint(destination + (x - x0_) * kChannels, black ? 0 : 255);
}

void ScaledFrame::DrawRows(std::int64_t y, std::uint8_t *destination, bool solid) const
{
    // The picture rows whose lines land on view row y.
    const std::int64_t firstRow = scale_.FirstPictureAt(y);
    const std::int64_t endRow = std::min<std::int64_t>(scale_.FirstPictureAt(y + 1), height_);
    const std::int64_t s = frame_.Spacing();
    // The top edge lies OffsetY below the field's top, the bottom edge
    // Height below that.
    const std::int64_t offset = frame_.OffsetY() + (solid ? frame_.Height() : 0);
    const bool onLine = CeilDiv(firstRow - offset, s) * s + offset < endRow;
    if (!onLine)
        return;
    for (const Column &column : columns_) {
        const std::int64_t left = column.field * s + frame_.OffsetX();
        const std::int64_t right = left + frame_.Width();
        const Span span = Across(left, right);
        // The top edge starts past the left edge, which is the exclusion line's.
        const std::int64_t first = solid ? span.first : std::max(span.first, scale_.ToView(left) + 1);
        for (std::int64_t x = first; x <= span.last; ++x)
            Put(destination, x, x, solid);
    }
}

void ScaledFrame::DrawColumns(std::int64_t y, std::uint8_t *destination, bool solid) const
{
    const std::int64_t s = frame_.Spacing();
    const std::int64_t firstRow = scale_.FirstPictureAt(y);
    const std::int64_t lastRow = scale_.FirstPictureAt(y + 1) - 1;
    bool left = false;
    bool right = false;
    // The fields whose lines may reach view row y: the one above the first
    // picture row, whose right extension ends on its bottom border, to the
    // last.
    for (std::int64_t r = FloorDiv(firstRow, s) - 1; r <= FloorDiv(lastRow, s) && !(right && (left || !solid)); ++r) {
        const std::int64_t fieldTop = r * s;
        const std::int64_t top = fieldTop + frame_.OffsetY();
        const std::int64_t bottom = top + frame_.Height();
        const auto holds = [y](Span span) { return span.first <= y && y <= span.last; };
        if (solid) {
            left = left || holds(Down(fieldTop, bottom));
            right = right || holds(Down(bottom, fieldTop + s));
        } else {
            right = right || holds(Down(top, bottom - 1));
        }
    }
    for (const Column &column : columns_) {
        if (left && column.left >= 0)
            Put(destination, column.left, y, solid);
        if (right && column.right >= 0)
            Put(destination, column.right, y, solid);
    }
}

void ScaledFrame::DrawRow(std::int64_t y, std::uint8_t *destination) const
{
    if (y < 0 || y >= viewHeight_ || columns_.empty())
        return;
    for (bool solid : {false, true}) {
        DrawRows(y, destination, solid);
        DrawColumns(y, destination, solid);
    }
}

} // namespace tallyra
