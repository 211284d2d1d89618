#include "layers/photo_pyramid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tallyra {

namespace {

// How many photo pixels across each of a level's columns (or rows) covers:
// all of them `full`, the last one what is left of the photo.
struct Coverage {
    std::int64_t full;
    std::int64_t last;
    int count;

    std::int64_t Of(int i) const { return i >= count ? 0 : i == count - 1 ? last : full; }
};

// Output pixel (x, y) as the mean of its 2x2 block weighted by the photo
// pixels each source pixel covers, rounding halves up: the slow way, for
// the last column and row, where blocks are cut short.
void WeightedMean(const Raster &source, const Coverage &across, const Coverage &down, int x, int y,
                  std::uint8_t *out)
{
    std::array<std::uint64_t, 3> sums{};
    std::uint64_t total = 0;
    for (int j = 2 * y; j < 2 * y + 2; ++j) {
        for (int i = 2 * x; i < 2 * x + 2; ++i) {
            const auto weight = std::uint64_t(across.Of(i) * down.Of(j));
            if (weight == 0)
                continue;
            total += weight;
            for (std::size_t c = 0; c < sums.size(); ++c)
                sums[c] += weight * source.Row(j)[i * 3 + int(c)];
        }
    }
    for (std::size_t c = 0; c < sums.size(); ++c)
        out[c] = std::uint8_t((sums[c] + total / 2) / total);
}

// Row y of `half` where its blocks are four equal pixels, columns 0 to
// `count` - 1: each byte first averaged with the byte one pixel on, in one
// even stride the compiler can vectorize, then every other pixel kept.
void HalveRow(const std::uint8_t *a, const std::uint8_t *b, int count, std::vector<std::uint8_t> &pairs,
              std::uint8_t *out)
{
    if (count == 0)
        return;
    const std::size_t bytes = std::size_t(count) * 6 - 3;
    pairs.resize(bytes);
    std::uint8_t *p = pairs.data();
    for (std::size_t i = 0; i < bytes; ++i)
        p[i] = std::uint8_t((a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2);
    // Four bytes a move, the spare one overwritten by the next pixel; the
    // last pixel moves its own three.
    for (int x = 0; x + 1 < count; ++x)
        std::memcpy(out + 3 * x, p + 6 * x, 4);
    std::memcpy(out + 3 * (count - 1), p + 6 * (count - 1), 3);
}

// The next level: each pixel the mean of a 2x2 block of `source`, so that
// it stays the mean of the photo pixels it covers, also at the edges.
Raster Halve(const Raster &source, const Coverage &across, const Coverage &down)
{
    // Every pixel is written below; black is what fresh memory holds already.
    Raster half((source.width() + 1) / 2, (source.height() + 1) / 2, kBlack);
    // Blocks of four equal pixels, all but maybe the last column.
    const int even = across.Of(half.width() * 2 - 1) == across.full ? half.width() : half.width() - 1;
    std::vector<std::uint8_t> pairs;
    for (int y = 0; y < half.height(); ++y) {
        std::uint8_t *out = half.Row(y);
        const bool evenRows = down.Of(2 * y + 1) == down.full;
        if (evenRows)
            HalveRow(source.Row(2 * y), source.Row(2 * y + 1), even, pairs, out);
        for (int x = evenRows ? even : 0; x < half.width(); ++x)
            WeightedMean(source, across, down, x, y, out + 3 * x);
    }
    return half;
}

Coverage CoverageOf(std::int64_t photoLength, int levelLength, int level)
{
    const std::int64_t full = std::int64_t(1) << level;
    return {full, photoLength - (levelLength - 1) * full, levelLength};
}

} // namespace

const Raster &PhotoPyramid::Level(const Raster &photo, int level)
{
    if (level < 1 || level > kDeepestLevel)
        throw std::out_of_range("pyramid level out of range");
    while (int(levels_.size()) < level) {
        const int above = int(levels_.size());
        const Raster &source = levels_.empty() ? photo : levels_.back();
        levels_.push_back(Halve(source, CoverageOf(photo.width(), source.width(), above),
                                CoverageOf(photo.height(), source.height(), above)));
    }
    return levels_[std::size_t(level) - 1];
}

void PhotoPyramid::Invert()
{
    for (Raster &level : levels_)
        level.Invert();
}

std::size_t PhotoPyramid::Bytes() const
{
    std::size_t bytes = 0;
    for (const Raster &level : levels_)
        bytes += level.stride() * std::size_t(level.height());
    return bytes;
}

} // namespace tallyra
