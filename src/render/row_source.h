#pragma once

#include "base/raster.h"

#include <cstddef>
#include <cstdint>

namespace tallyra {

// Writers ask for at most this many rows at a time, so that a source that
// composes its rows needs only one band of working memory.
inline constexpr int kBandRows = 64;

// Supplies the rows of a picture, top row = 0, in any order the writer asks,
// each as width*3 bytes red, green, blue. Lets the export compose each row
// on demand so saving never needs a second full-size picture.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills rows firstRow..firstRow+rowCount-1, top first, `stride` bytes apart.
    virtual void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const = 0;
};

// The rows of a raster as they are. The raster must outlive it.
class RasterRows : public RowSource {
public:
    explicit RasterRows(const Raster &raster) : raster_(raster) {}

    int width() const override { return raster_.width(); }
    int height() const override { return raster_.height(); }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override;

private:
    const Raster &raster_;
};

} // namespace tallyra
