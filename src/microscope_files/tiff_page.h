#pragma once

#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"
#include "microscope_files/float_stretch.h"
#include "microscope_files/palette_converter.h"
#include "microscope_files/sample_converter.h"
#include "microscope_files/sample_histogram.h"
#include "microscope_files/sample_scale.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"

#include <climits>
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

// Rows `first` to `end` - 1 of a page.
struct RowSpan {
    std::uint32_t first = 0;
    std::uint32_t end = UINT32_MAX;
};

// The range a page is shown through unless the viewer chooses one, and the
// range a chosen one may reach.
struct AutomaticRange {
    SampleRange range;
    SampleRange limits;
};

// The data of the page that a TiffHandle is on, of `layout`, read pass by
// pass: each pass decodes it again, so that nothing of the picture's size is
// held but the pixels it is decoded to. Refuses a page before any pass.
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

private:
    SampleHistogram CountIntegers() const;
    AutomaticRange StretchFloats() const;

    const TiffHandle &tiff_;
    const TiffLayout &layout_;
};

// Decodes the pixels of the page that `tiff` is on, of `layout`, once its
// TiffPageData has been made: grey spread over red, green and blue or shown
// as `shade` says, palette indices through the colour table, other samples
// through `range`. Raises what TiffHandle::Fail raises for data libtiff
// cannot decode.
class TiffPageDecoder {
public:
    TiffPageDecoder(const TiffHandle &tiff, const TiffLayout &layout, const SampleRange &range, GreyShade shade = {});

    // The pixels of `rows` onto `runs`. Rows taken in order, span after
    // span, decode as fast as all at once where the spans hold whole strips
    // or tiles (see TiffLayout::pieceRows).
    void Decode(RgbRuns &runs, RowSpan rows = {}) const;

private:
    const TiffHandle &tiff_;
    const TiffLayout &layout_;
    GreyShade shade_;
    FloatScale floats_;
    std::optional<SampleScale> integers_;
    std::optional<PaletteConverter> palette_;
};

// Decodes the page that `tiff` is on, of `layout`, to 24-bit RGB through its
// automatic range (see TiffPageData). Raises kOutOfSystemResources and
// what TiffPageData raises.
Picture ReadTiffPage(const TiffHandle &tiff, const TiffLayout &layout, DepthScaling scaling);

} // namespace tallyra
