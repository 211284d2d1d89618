/*
 * Decodes a page to RGB, first measuring the range its samples are shown through where that is
 * needed. TiffPageData checks that the file can hold the picture and counts samples;
 * TiffPageDecoder converts them into runs. Both read through VisitSamples, which hides strips,
 * tiles and planes. They keep references to the handle and the layout, so both must outlive them,
 * and the handle must stay on the same page. ReadTiffPage joins the steps: check, allocate,
 * measure, decode.
 */
#include "microscope_files/tiff_page.h"

#include "base/error.h"
#include "base/pixel_buffer.h"
#include "microscope_files/float_converter.h"
#include "microscope_files/sample_converter.h"

#include <algorithm>
#include <optional>

namespace tallyra {

namespace {

constexpr int kEightBits = 8;
// The most bytes a byte of data decodes to: PackBits repeats a byte at
// most 128 times for two; a code of LZW, 9 bits or more, gives at most
// 4,096 bytes; Deflate gives a match of 258 bytes in two bits.
constexpr std::uint64_t kPackBitsRatio = 64;
constexpr std::uint64_t kLzwRatio = 4096 * 8 / 9;
// Two bits a match make four matches a byte, and 4 x 258 is 1,032.
constexpr std::uint64_t kDeflateRatio = 1032;

// No value means that no bound is known, and RefuseMissingImageData then lets the page through
// unchecked.
std::optional<std::uint64_t> MaxDecodedPerByte(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return kPackBitsRatio;
    case COMPRESSION_LZW:
        return kLzwRatio;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
        return kDeflateRatio;
    default:
        return std::nullopt;
    }
}

// For compressions of no known bound the buffers grow only as far as the
// data decodes.
void RefuseMissingImageData(const TiffHandle &tiff, const TiffLayout &g)
{
    TIFF *t = tiff.get();
    const std::optional<std::uint64_t> ratio = MaxDecodedPerByte(g.compression);
    if (!ratio)
        return;
    const std::uint64_t fileBytes = tiff.fileBytes();
    const std::uint32_t pieces = g.tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    const int planesRead = g.planar ? g.colourSamples() : 1;
    // The pieces of a plane are numbered together, plane after plane. Of 40 strips in 4 planes,
    // RGB reads 40 / 4 * 3 = 30, and the bytes of the fourth plane must not count as picture data.
    const std::uint32_t piecesRead = g.planar ? pieces / g.samplesPerPixel * std::uint32_t(planesRead) : pieces;
    // libtiff makes up the counts of strips it chops or finds wanting; only
    // the bytes the file holds where a piece starts can be data.
    std::uint64_t dataBytes = 0;
    for (std::uint32_t piece = 0; piece < piecesRead; ++piece) {
        // Clamping the start keeps the subtraction below from wrapping. In a file of 1,000 bytes,
        // a piece at 900 claiming 500 counts for 100, and one at 2,000 for none.
        const std::uint64_t start = std::min<std::uint64_t>(TIFFGetStrileOffset(t, piece), fileBytes);
        dataBytes += std::min<std::uint64_t>(TIFFGetStrileByteCount(t, piece), fileBytes - start);
    }
    // Rows are padded to whole bytes per plane, so planes need their own sum: 10 pixels of 1-bit
    // RGB take 3 x 2 bytes as planes but 4 interleaved.
    const std::uint64_t rowBytes = g.planar ? g.RowBytes(1) * std::uint64_t(planesRead) : g.RowBytes(g.samplesPerPixel);
    // A page of 1,000 x 1,000 8-bit greys in PackBits needs at least 1,000,000 / 64 = 15,625
    // bytes. Passing proves only that the size is possible; damaged data still fails while
    // decoding.
    if (rowBytes * g.height > dataBytes * *ratio)
        throw Error("TIFF error: not enough image data");
}

// Hands every run of decoded samples of `rows` to `visit(y, x, count,
// firstSample, samplesPerPixel, samples)`, row by row for strips, tile by
// tile for tiles; each run starts a row of a strip or a tile. Planes that
// hold no colour are not decoded.
template <typename Visit>
void VisitSamples(const TiffHandle &tiff, const TiffLayout &g, Visit &&visit, RowSpan rows = {})
{
    TIFF *t = tiff.get();
    const int planes = g.planar ? g.samplesPerPixel : 1;
    // The step from one pixel's sample to the next: a plane holds a single sample a pixel,
    // interleaved rows hold the extra ones too.
    const int perPixel = g.planar ? 1 : g.samplesPerPixel;
    const std::uint32_t end = std::min(rows.end, g.height);
    // One buffer serves the whole pass and is overwritten by the next read, so a visitor must not
    // keep the pointer it is given.
    PixelBuffer buffer = AllocatePixels(g.tiled ? TIFFTileSize64(t) : TIFFScanlineSize64(t));
    const std::uint64_t tileRowBytes = g.tiled ? TIFFTileRowSize64(t) : 0;
    // Interleaved data makes one round with plane 0. For planes the second condition skips extra
    // samples, such as the fourth plane beside RGB.
    for (int plane = 0; plane < planes && plane < g.colourSamples(); ++plane) {
        if (!g.tiled) {
            // libtiff decodes a strip from its start, so going down the rows avoids decoding the
            // same strip again for a later row.
            for (std::uint32_t y = rows.first; y < end; ++y) {
                if (TIFFReadScanline(t, buffer.data(), y, std::uint16_t(plane)) < 0)
                    tiff.Fail();
                visit(y, 0u, g.width, plane, perPixel, buffer.data());
            }
            continue;
        }
        // Starts at the top of the tile row holding the first row wanted: with tiles 256 high, row
        // 300 gives 256.
        for (std::uint32_t top = rows.first / g.tileHeight * g.tileHeight; top < end; top += g.tileHeight) {
            for (std::uint32_t left = 0; left < g.width; left += g.tileWidth) {
                if (TIFFReadTile(t, buffer.data(), left, top, 0, std::uint16_t(plane)) < 0)
                    tiff.Fail();
                // Rows outside the span are decoded with their tile but not visited. For rows 300
                // to 399 in the tile row at 256, this runs from 44 up to 144.
                const std::uint32_t from = std::max(top, rows.first) - top;
                const std::uint32_t to = std::min(top + g.tileHeight, end) - top;
                // Tiles at the right edge are padded to full width: in a picture 600 wide, the
                // tile at 512 has 88 columns to show.
                const std::uint32_t columns = std::min(g.tileWidth, g.width - left);
                for (std::uint32_t r = from; r < to; ++r)
                    visit(top + r, left, columns, plane, perPixel, buffer.data() + r * tileRowBytes);
            }
        }
    }
}

SampleConverter::Layout IntegerLayout(const TiffLayout &g)
{
    return {g.colourSamples(), g.bitsPerSample, g.minIsWhite};
}

FloatConverter::Layout FloatLayout(const TiffLayout &g) { return {g.colourSamples(), g.bitsPerSample, g.minIsWhite}; }

} // namespace

TiffPageData::TiffPageData(const TiffHandle &tiff, const TiffLayout &layout) : tiff_(tiff), layout_(layout)
{
    RefuseMissingImageData(tiff, layout);
}

SampleHistogram TiffPageData::CountIntegers() const
{
    // The converter takes a scale when it is made, though this pass converts nothing; the full
    // range fills that place.
    const SampleScale unused = SampleScale::FullRange(layout_.bitsPerSample);
    const SampleConverter counter(IntegerLayout(layout_), unused);
    SampleHistogram histogram;
    VisitSamples(
        tiff_, layout_,
        [&](std::uint32_t, std::uint32_t, std::uint32_t count, int firstSample, int perPixel,
            const std::uint8_t *samples) { counter.Count(samples, int(count), perPixel, firstSample, histogram); });
    return histogram;
}

// Takes two passes because the bins are found from what the first pass saw of the whole page.
// FindBins has to run between them.
AutomaticRange TiffPageData::StretchFloats() const
{
    const FloatConverter converter(FloatLayout(layout_));
    FloatStretch stretch;
    // Each call decodes the page afresh and hands its colour samples to `take`, so no samples are
    // held between the passes.
    const auto countWith = [&](auto &&take) {
        VisitSamples(
            tiff_, layout_,
            [&](std::uint32_t, std::uint32_t, std::uint32_t count, int firstSample, int perPixel,
                const std::uint8_t *samples) { converter.Visit(samples, int(count), perPixel, firstSample, take); });
    };
    countWith([&](float sample) { stretch.CountFirstPass(sample); });
    stretch.FindBins();
    countWith([&](float sample) { stretch.CountSecondPass(sample); });
    return {stretch.Range(), stretch.Extent()};
}

std::optional<AutomaticRange> TiffPageData::Automatic(DepthScaling scaling) const
{
    if (layout_.samples == TiffLayout::Samples::Float)
        return StretchFloats();
    if (layout_.colour == TiffLayout::Colour::Palette)
        return std::nullopt;
    const SampleRange full = FullSampleRange(layout_.bitsPerSample);
    // These cases need no look at the data: 8 bits or fewer whatever the scaling, and deeper
    // samples unless a stretch is asked for.
    if (layout_.bitsPerSample <= kEightBits || scaling != DepthScaling::Stretch)
        return AutomaticRange{full, full};
    // The limits stay at the full range, so a chosen range may go beyond the stretched one.
    return AutomaticRange{StretchedSampleRange(CountIntegers(), layout_.bitsPerSample), full};
}

// floats_ is built for every page, so it does not tell the kind. Decode goes by the two optionals:
// both empty means float samples.
TiffPageDecoder::TiffPageDecoder(const TiffHandle &tiff, const TiffLayout &layout, const SampleRange &range,
                                 GreyShade shade)
    : tiff_(tiff), layout_(layout), shade_(shade), floats_(range)
{
    if (layout.samples == TiffLayout::Samples::Float)
        return;
    if (layout.colour != TiffLayout::Colour::Palette) {
        integers_.emplace(range);
        return;
    }
    // libtiff points these at tables it owns, with one entry for each possible index, so 256
    // entries for 8 bits.
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff.get(), TIFFTAG_COLORMAP, &red, &green, &blue))
        tiff.Fail();
    palette_.emplace(layout.bitsPerSample, red, green, blue);
}

void TiffPageDecoder::Decode(RgbRuns &runs, RowSpan rows) const
{
    const TiffLayout &g = layout_;
    // Colour stored plane by plane comes one component at a time.
    const bool onePlaneAtATime = g.planar && g.colourSamples() > 1;
    // Wraps a converter in the steps common to the three kinds of samples: ask where the run goes,
    // convert into it, report it finished.
    const auto each = [&](auto &&convert) {
        VisitSamples(
            tiff_, g,
            [&](std::uint32_t y, std::uint32_t x, std::uint32_t count, int firstSample, int perPixel,
                const std::uint8_t *samples) {
                // With colour planes the same pixels come by three times, so the memory Start
                // gives must keep the components written before.
                convert(samples, int(count), perPixel, firstSample, runs.Start(y, x, count));
                // The green plane reports first 1 and one component; interleaved colour reports 0
                // and 3. Planar grey also reports 0 and 3, as its single plane fills the three
                // bytes.
                runs.Finish(y, x, count, onePlaneAtATime ? firstSample : 0, onePlaneAtATime ? 1 : 3);
            },
            rows);
    };
    if (palette_) {
        each([&](const std::uint8_t *samples, int count, int perPixel, int first, std::uint8_t *rgb) {
            palette_->Convert(samples, count, perPixel, first, rgb);
        });
    } else if (integers_) {
        const SampleConverter converter(IntegerLayout(g), *integers_, shade_);
        each([&](const std::uint8_t *samples, int count, int perPixel, int first, std::uint8_t *rgb) {
            converter.Convert(samples, count, perPixel, first, rgb);
        });
    } else {
        const FloatConverter converter(FloatLayout(g));
        each([&](const std::uint8_t *samples, int count, int perPixel, int first, std::uint8_t *rgb) {
            converter.Convert(samples, count, perPixel, first, floats_, rgb, shade_);
        });
    }
}

Picture ReadTiffPage(const TiffHandle &tiff, const TiffLayout &g, DepthScaling scaling)
{
    // Made before the raster, so that a page with too little data is refused before memory of the
    // picture's size is taken.
    const TiffPageData data(tiff, g);
    // The depth counts extra samples as well: four samples of 8 bits give 32, though three are
    // shown.
    Picture picture{Raster(int(g.width), int(g.height), kBlack), g.bitsPerSample * g.samplesPerPixel};
    picture.sixteenBitSamples = g.sixteenBitSamples();
    const std::optional<AutomaticRange> automatic = data.Automatic(scaling);
    RasterRuns runs(picture.pixels);
    // Without an automatic range the page is a palette one, whose colours come from the table, so
    // the default range has no effect.
    TiffPageDecoder(tiff, g, automatic ? automatic->range : SampleRange{}).Decode(runs);
    return picture;
}

} // namespace tallyra
