#include "layers/photo_pyramid.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tallyra {

namespace {

// How many photo pixels across each column (or row) of a level covers: all
// of them `full`, the last one what is left of the photo.
struct Coverage {
    std::int64_t full;
    std::int64_t last;
    int count;

    Coverage(std::int64_t photoLength, int level)
        : full(std::int64_t(1) << level), last(photoLength - ((photoLength - 1) >> level << level)),
          count(int((photoLength + full - 1) >> level))
    {}
    std::int64_t Of(int i) const { return i >= count ? 0 : i == count - 1 ? last : full; }
};

// (a + b + c + d + 2) / 4 from byte averages alone, so a vector unit need
// not widen: the mean of the two pair means, rounded up, is one too high
// exactly where a pair was odd and the pair means differ in their last bit.
inline std::uint8_t MeanOfFour(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    const auto ab = std::uint8_t((a + b + 1) >> 1);
    const auto cd = std::uint8_t((c + d + 1) >> 1);
    return std::uint8_t(((ab + cd + 1) >> 1) - (((a ^ b) | (c ^ d)) & (ab ^ cd) & 1));
}

// One row of a level made from two rows of the level above: each pixel the
// mean of its 2x2 block weighted by the photo pixels each source pixel
// covers, rounding halves up.
class RowHalver {
public:
    RowHalver(const Coverage &across, int width) : across_(across), width_(width) {}

    // `below` is null, and `belowWeight` 0, where the row above is the last.
    void Halve(const std::uint8_t *above, std::int64_t aboveWeight, const std::uint8_t *below, std::int64_t belowWeight,
               std::uint8_t *out)
    {
        // Blocks of four equal pixels go the fast way: all but maybe the
        // last column, in all but maybe the last row.
        const bool evenRows = belowWeight == aboveWeight;
        const int even = !evenRows ? 0 : across_.Of(2 * width_ - 1) == across_.full ? width_ : width_ - 1;
        AverageEqualBlocks(above, below, even, out);
        for (int x = even; x < width_; ++x)
            WeightedMean(above, aboveWeight, below, belowWeight, x, out + 3 * x);
    }

private:
    // Each byte first averaged with the byte one pixel on, in one even
    // stride the compiler can vectorize, then every other pixel kept.
    void AverageEqualBlocks(const std::uint8_t *a, const std::uint8_t *b, int count, std::uint8_t *out)
    {
        if (count == 0)
            return;
        const std::size_t bytes = std::size_t(count) * 6 - 3;
        pairs_.resize(bytes);
        std::uint8_t *p = pairs_.data();
        for (std::size_t i = 0; i < bytes; ++i)
            p[i] = MeanOfFour(a[i], a[i + 3], b[i], b[i + 3]);
        // Four bytes a move, the spare one overwritten by the next pixel;
        // the last pixel moves its own three.
        const std::uint8_t *last = p + 6 * (count - 1);
        for (; p != last; p += 6, out += 3)
            std::memcpy(out, p, 4);
        std::memcpy(out, last, 3);
    }

    // The slow way, for the last column and row, where blocks are cut short.
    void WeightedMean(const std::uint8_t *above, std::int64_t aboveWeight, const std::uint8_t *below,
                      std::int64_t belowWeight, int x, std::uint8_t *out) const
    {
        std::uint64_t sums[3] = {};
        std::uint64_t total = 0;
        for (auto [row, rowWeight] : {std::pair{above, aboveWeight}, std::pair{below, belowWeight}}) {
            for (int i = 2 * x; i < 2 * x + 2; ++i) {
                const auto weight = std::uint64_t(rowWeight * across_.Of(i));
                if (weight == 0)
                    continue;
                total += weight;
                for (int c = 0; c < 3; ++c)
                    sums[c] += weight * row[3 * i + c];
            }
        }
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t((sums[c] + total / 2) / total);
    }

    Coverage across_;
    int width_;
    std::vector<std::uint8_t> pairs_;
};

// Level `level` made from `above`, the level over it (0 being the photo),
// each row from two rows of `above`.
Raster Halved(const Raster &above, int level, std::int64_t photoWidth, std::int64_t photoHeight)
{
    const Coverage down(photoHeight, level - 1);
    RowHalver halver(Coverage(photoWidth, level - 1), Coverage(photoWidth, level).count);
    // Every pixel is written below; black is what fresh memory holds already.
    Raster halved(Coverage(photoWidth, level).count, Coverage(photoHeight, level).count, kBlack);
    for (int y = 0; y < halved.height(); ++y) {
        const std::uint8_t *below = 2 * y + 1 < down.count ? above.Row(2 * y + 1) : nullptr;
        halver.Halve(above.Row(2 * y), down.Of(2 * y), below, down.Of(2 * y + 1), halved.Row(y));
    }
    return halved;
}

} // namespace

const Raster &PhotoPyramid::Level(const Raster &photo, int level)
{
    if (level < 1 || level > kDeepestLevel)
        throw std::out_of_range("pyramid level out of range");
    std::unique_ptr<Raster> &made = levels_[std::size_t(level)];
    if (!made) {
        const Raster &above = level == 1 ? photo : Level(photo, level - 1);
        made = std::make_unique<Raster>(Halved(above, level, photo.width(), photo.height()));
    }
    return *made;
}

void PhotoPyramid::Clear()
{
    for (auto &level : levels_)
        level.reset();
}

void PhotoPyramid::Invert()
{
    for (auto &level : levels_) {
        if (level)
            level->Invert();
    }
}

std::size_t PhotoPyramid::Bytes() const
{
    std::size_t bytes = 0;
    for (const auto &level : levels_) {
        if (level)
            bytes += level->stride() * std::size_t(level->height());
    }
    return bytes;
}

} // namespace tallyra
