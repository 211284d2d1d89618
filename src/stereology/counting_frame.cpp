#include "stereology/counting_frame.h"

#include "base/error.h"
#include "base/floor_division.h"

#include <string>

namespace tallyra {

CountingFrame::CountingFrame(std::int32_t spacing, std::int32_t width, std::int32_t height, std::int32_t guard)
    : spacing_(spacing), width_(width), height_(height), guard_(guard), offsetX_((spacing - width) / 2),
      offsetY_((spacing - height) / 2)
{
    const auto fits = [&](std::int64_t side) { return side >= 1 && side + 2 * std::int64_t(guard) <= spacing; };
    if (guard < 0 || !fits(width) || !fits(height))
        throw Error("The counting frame " + std::to_string(width) + " x " + std::to_string(height) + " with a guard of "
                    + std::to_string(guard) + " pixels does not fit a field of " + std::to_string(spacing) + " x "
                    + std::to_string(spacing) + " pixels");
}

double CountingFrame::AreaFraction() const
{
    return double(width_) * double(height_) / (double(spacing_) * double(spacing_));
}

CountingFrame::Place CountingFrame::PlaceOf(FieldPlace field, std::int64_t x, std::int64_t y) const
{
    const std::int64_t fieldTop = field.row * spacing_;
    const std::int64_t left = field.column * spacing_ + offsetX_;
    const std::int64_t right = left + width_;
    const std::int64_t top = fieldTop + offsetY_;
    const std::int64_t bottom = top + height_;
    const bool leftExtended = x == left && y >= fieldTop && y <= bottom;
    const bool bottomEdge = y == bottom && x >= left && x <= right;
    const bool rightExtended = x == right && y >= bottom && y <= fieldTop + spacing_;
    if (leftExtended || bottomEdge || rightExtended)
        return Place::ExclusionLine;
    if (x < left || x > right || y < top || y > bottom)
        return Place::Outside;
    if (x == right || y == top)
        return Place::InclusionEdge;
    return Place::Inside;
}

std::optional<FieldPlace> CountingFrame::CountingField(std::int64_t x, std::int64_t y) const
{
    // Counted centres run from left + 1 to right and from top to bottom - 1.
    const std::int64_t alongX = x - offsetX_ - 1;
    const std::int64_t alongY = y - offsetY_;
    const std::int64_t column = FloorDiv(alongX, spacing_);
    const std::int64_t row = FloorDiv(alongY, spacing_);
    if (alongX - column * spacing_ >= width_ || alongY - row * spacing_ >= height_)
        return std::nullopt;
    return FieldPlace{row, column};
}

} // namespace tallyra
