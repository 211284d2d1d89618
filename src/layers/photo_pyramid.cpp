#include "layers/photo_pyramid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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
    {
    }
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
    void Halve(const std::uint8_t *above, std::int64_t aboveWeight, const std::uint8_t *below,
               std::int64_t belowWeight, std::uint8_t *out)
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

// Makes level `to` from level `from` (0 being the photo), row by row, each
// row from two rows of the level above it, made in turn as needed and kept
// only as long as that takes.
class LevelMaker {
public:
    LevelMaker(const Raster &source, int from, std::int64_t photoWidth, std::int64_t photoHeight)
        : source_(source), from_(from), photoWidth_(photoWidth), photoHeight_(photoHeight)
    {
    }

    Raster Make(int to)
    {
        for (int level = from_ + 1; level <= to; ++level) {
            halvers_.emplace_back(Coverage(photoWidth_, level - 1), Coverage(photoWidth_, level).count);
            if (level < to) {
                const std::size_t bytes = std::size_t(Coverage(photoWidth_, level).count) * 3;
                scratch_.push_back({std::vector<std::uint8_t>(bytes), std::vector<std::uint8_t>(bytes)});
            }
        }
        // Every pixel is written below; black is what fresh memory holds already.
        Raster level(Coverage(photoWidth_, to).count, Coverage(photoHeight_, to).count, kBlack);
        for (int y = 0; y < level.height(); ++y)
            MakeRow(to, y, level.Row(y));
        return level;
    }

private:
    void MakeRow(int level, int y, std::uint8_t *out)
    {
        const Coverage down(photoHeight_, level - 1);
        const std::uint8_t *above = RowOf(level - 1, 2 * y, 0);
        const std::uint8_t *below = 2 * y + 1 < down.count ? RowOf(level - 1, 2 * y + 1, 1) : nullptr;
        halvers_[std::size_t(level - from_ - 1)].Halve(above, down.Of(2 * y), below, down.Of(2 * y + 1), out);
    }

    const std::uint8_t *RowOf(int level, int y, std::size_t which)
    {
        if (level == from_)
            return source_.Row(y);
        std::uint8_t *row = scratch_[std::size_t(level - from_ - 1)][which].data();
        MakeRow(level, y, row);
        return row;
    }

    const Raster &source_;
    int from_;
    std::int64_t photoWidth_;
    std::int64_t photoHeight_;
    // Per level made on the way, a row halver; per level passed through,
    // room for the two rows the next level down asks for.
    std::vector<RowHalver> halvers_;
    std::vector<std::array<std::vector<std::uint8_t>, 2>> scratch_;
};

} // namespace

const Raster &PhotoPyramid::Level(const Raster &photo, int level)
{
    if (level < 1 || level > kDeepestLevel)
        throw std::out_of_range("pyramid level out of range");
    std::unique_ptr<Raster> &made = levels_[std::size_t(level)];
    if (!made) {
        int from = level - 1;
        while (from > 0 && !levels_[std::size_t(from)])
            --from;
        const Raster &source = from == 0 ? photo : *levels_[std::size_t(from)];
        made = std::make_unique<Raster>(LevelMaker(source, from, photo.width(), photo.height()).Make(level));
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
