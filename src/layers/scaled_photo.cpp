#include "layers/scaled_photo.h"

#include <algorithm>
#include <cstring>

namespace tallyra {

namespace {

// The deepest level whose scale is at or above `scale`.
int LevelFor(const ViewScale &scale)
{
    int level = 0;
    while ((scale.units() << (level + 1)) <= ViewScale::kUnit)
        ++level;
    return level;
}

constexpr int kChannels = 3;

// A pixel's red, green and blue, and a lane to spare: one vector operation
// weighs all three channels of a tap. The compiler maps it onto whatever
// vector unit the target has.
using Channels = float __attribute__((vector_size(4 * sizeof(float))));
using WholeChannels = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

Channels Load(const float *at)
{
    Channels c;
    std::memcpy(&c, at, sizeof c);
    return c;
}

} // namespace

ScaledPhoto::ScaledPhoto(const LayerStack &layers, const ViewScale &scale, std::int64_t x0, std::int64_t x1)
    : scale_(scale), level_(LevelFor(scale)), source_(layers.PhotoLevel(level_)), x0_(x0), x1_(x1),
      pictureHeight_(layers.height())
{
    if ((scale_.units() << level_) == ViewScale::kUnit)
        return;
    if (scale_.Magnifies()) {
        for (std::int64_t x = x0; x < x1; ++x)
            replicated_.push_back(std::size_t(scale_.ToPicture(x)) * kChannels);
        return;
    }
    const std::int64_t width = layers.width();
    std::vector<AreaTaps> taps;
    for (std::int64_t x = x0; x < x1; ++x)
        taps.push_back(AreaTaps::For(x, scale_, level_, width));
    if (taps.empty())
        return;
    firstColumn_ = taps.front().first;
    const std::int64_t lastColumn = taps.back().first + taps.back().count;
    for (const AreaTaps &t : taps)
        columns_.push_back({std::uint32_t((t.first - firstColumn_) * kChannels), t.weights});
    sums_.assign(std::size_t(lastColumn - firstColumn_) * kChannels + kSumsPadding, 0);
}

void ScaledPhoto::DrawRow(std::int64_t y, std::uint8_t *destination)
{
    if (!columns_.empty()) {
        DrawAveragedRow(y, destination);
    } else if (!replicated_.empty()) {
        const std::uint8_t *row = source_.Row(int(scale_.ToPicture(y)));
        for (std::size_t i = 0; i < replicated_.size(); ++i)
            std::memcpy(destination + i * kChannels, row + replicated_[i], kChannels);
    } else {
        // The level shows pixel for pixel: view row y is its row y.
        std::memcpy(destination, source_.Row(int(y)) + std::size_t(x0_) * kChannels,
                    std::size_t(x1_ - x0_) * kChannels);
    }
}

void ScaledPhoto::DrawAveragedRow(std::int64_t y, std::uint8_t *destination)
{
    const AreaTaps down = AreaTaps::For(y, scale_, level_, pictureHeight_);
    const std::size_t offset = std::size_t(firstColumn_) * kChannels;
    const std::size_t count = sums_.size() - kSumsPadding;
    float *sums = sums_.data();
    const std::uint8_t *a = source_.Row(int(down.first)) + offset;
    const float wa = down.weights[0];
    if (down.count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = wa * a[i];
    } else {
        const std::uint8_t *b = source_.Row(int(down.first + 1)) + offset;
        const float wb = down.weights[1];
        if (down.count == 2) {
            for (std::size_t i = 0; i < count; ++i)
                sums[i] = wa * a[i] + wb * b[i];
        } else {
            const std::uint8_t *c = source_.Row(int(down.first + 2)) + offset;
            const float wc = down.weights[2];
            for (std::size_t i = 0; i < count; ++i)
                sums[i] = wa * a[i] + wb * b[i] + wc * c[i];
        }
    }
    // Rounded to nearest; the weights make 1, so no sum passes 255.5.
    const auto mean = [sums](const ColumnTaps &column) {
        const float *s = sums + column.offset;
        const auto [w0, w1, w2] = column.weights;
        const Channels sum = Load(s) * w0 + Load(s + kChannels) * w1 + Load(s + 2 * kChannels) * w2 + 0.5f;
        const WholeChannels whole = __builtin_convertvector(sum, WholeChannels);
        return std::uint32_t(whole[0]) | std::uint32_t(whole[1]) << 8 | std::uint32_t(whole[2]) << 16;
    };
    // Four bytes a store; the spare one lands on the next pixel, which is
    // written after it. The last pixel stops at its own three.
    const ColumnTaps *column = columns_.data();
    const ColumnTaps *last = column + columns_.size() - 1;
    std::uint8_t *out = destination;
    for (; column != last; ++column, out += kChannels) {
        const std::uint32_t rgb = mean(*column);
        std::memcpy(out, &rgb, sizeof rgb);
    }
    const std::uint32_t rgb = mean(*last);
    std::memcpy(out, &rgb, kChannels);
}

} // namespace tallyra
