#include "layers/scaled_static.h"

#include <cstring>

namespace tallyra {

namespace {

constexpr int kChannels = 3;

} // namespace

ScaledStatic::ScaledStatic(const Raster &layer, const ViewScale &scale, std::int64_t x0, std::int64_t x1)
    : layer_(layer), scale_(scale), x0_(x0), x1_(x1)
{
    if (scale.units() == ViewScale::kUnit)
        return;
    row_.resize(std::size_t(x1 - x0) * kChannels);
    for (std::int64_t x = x0; x < x1; ++x)
        columns_.push_back(std::size_t(scale.ToPicture(x)) * kChannels);
}

void ScaledStatic::DrawRow(std::int64_t y, std::uint8_t *destination)
{
    const std::uint8_t *source = layer_.Row(int(scale_.ToPicture(y)));
    if (columns_.empty()) {
        // Pixel for pixel: a saved file's rows, kept at the speed of a copy.
        CopyRowKeyed(destination, source + x0_ * kChannels, int(x1_ - x0_), kWhite);
        return;
    }
    for (std::size_t i = 0; i < columns_.size(); ++i)
        std::memcpy(row_.data() + i * kChannels, source + columns_[i], kChannels);
    CopyRowKeyed(destination, row_.data(), int(columns_.size()), kWhite);
}

} // namespace tallyra
