#pragma once

#include "microscope_files/depth_scaling.h"
#include "microscope_files/sample_histogram.h"
#include "microscope_files/sample_scale.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"
#include "picture_files/picture.h"

#include <cstdint>
#include <optional>

namespace tallyra {

// Where the pixels of a page go as they are decoded: runs of `count` pixels
// of a row from (x, y), each pixel its red, green and blue bytes.
class RgbRuns {
public:
    virtual ~RgbRuns() = default;
    // Where the run is to be written.
    virtual std::uint8_t *Start(std::uint32_t y, std::uint32_t x, std::uint32_t count) = 0;
    // The run's components `first` to `first + components - 1` (red, green,
    // blue) are written: all three for grey, colour-mapped and interleaved
    // pages, one at a time for colour stored plane by plane.
    virtual void Finish(std::uint32_t y, std::uint32_t x, std::uint32_t count, int first, int components) = 0;
};

// Writes the runs straight onto a raster of the page's size.
class RasterRuns : public RgbRuns {
public:
    explicit RasterRuns(Raster &raster) : raster_(raster) {}
    std::uint8_t *Start(std::uint32_t y, std::uint32_t x, std::uint32_t) override
    {
        return raster_.Row(int(y)) + std::size_t(x) * 3;
    }
    void Finish(std::uint32_t, std::uint32_t, std::uint32_t, int, int) override {}

private:
    Raster &raster_;
};

// The range a page is shown through unless the viewer chooses one, and the
// range a chosen one may reach.
struct AutomaticRange {
    SampleRange range;
    SampleRange limits;
};

// The data of the page that a TiffHandle is on, of `layout`, read pass by
// pass: each pass decodes it again, so that nothing of the picture's size is
// held but the pixels it is decoded to.
class TiffPageData {
public:
    // Raises "TIFF error: not enough image data" before anything of the
    // picture's size is allocated where the data cannot hold the picture.
    TiffPageData(const TiffHandle &tiff, const TiffLayout &layout);

    // As `scaling` says for integer samples of more than 8 bits, within
    // their full range; the full range for fewer; the float stretch for
    // floats, within their smallest and largest; nothing for colour-mapped
    // pages, which show their table's colours. Reads the data once, twice
    // for floats, or not at all.
    std::optional<AutomaticRange> Automatic(DepthScaling scaling) const;
    // Decodes every pixel onto `runs`: grey spread over red, green and blue,
    // palette indices through the colour table, other samples through
    // `range`. Raises what TiffHandle::Fail raises for data libtiff cannot
    // decode.
    void Decode(const SampleRange &range, RgbRuns &runs) const;

private:
    SampleHistogram CountIntegers() const;
    AutomaticRange StretchFloats() const;

    const TiffHandle &tiff_;
    const TiffLayout &layout_;
};

// Decodes the page that `tiff` is on, of `layout`, to 24-bit RGB through its
// automatic range (see TiffPageData). Raises "Out of system resources" and
// what TiffPageData raises.
Picture ReadTiffPage(const TiffHandle &tiff, const TiffLayout &layout, DepthScaling scaling);

} // namespace tallyra
