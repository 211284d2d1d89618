#pragma once

#include "base/raster.h"
#include "microscope_files/depth_scaling.h"
#include "microscope_files/tiff_page.h"
#include "microscope_files/tiff_pixel_reader.h"
#include "stacks/channel_view.h"
#include "stacks/display_ranges.h"
#include "stacks/stack_layout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// A plane as shown: its pixels, and the range each channel shown went
// through, for the display range's keys to start from.
struct ShownPlane {
    Raster pixels;
    ShownRanges ranges;
    // Some channel shown had 16-bit integer samples.
    bool sixteenBitSamples = false;
};

// A TIFF file opened as a stack of planes: a plain multi-page TIFF, an ImageJ
// hyperstack or an OME-TIFF (see StackLayout). The file is held open and a
// plane is read when it is shown, only the pages of its channels shown, so
// that nothing of the stack is held but the picture shown.
class PictureStack {
public:
    // Raises what opening a TIFF file raises (see TiffFile), and what
    // reading its first page raises for a page of a kind not shown or a size
    // the file cannot hold, as opening it as a picture would.
    explicit PictureStack(const std::string &path);
    ~PictureStack();
    PictureStack(const PictureStack &) = delete;
    PictureStack &operator=(const PictureStack &) = delete;

    const std::string &path() const { return path_; }
    const StackShape &shape() const { return layout_.pages.shape(); }
    // Which page holds each channel of each plane.
    const PageTable &pages() const { return layout_.pages; }
    int width() const { return int(layout_.width); }
    int height() const { return int(layout_.height); }
    StackLayout::Source source() const { return layout_.source; }
    const ChannelColour &colour(int channel) const { return layout_.colours[std::size_t(channel)]; }
    const std::optional<PixelSize> &pixelSize() const { return layout_.pixelSize; }

    // Reads the plane at `at` and gives what `view` shows of it: its
    // channels through the ranges set in `ranges`, the others through their
    // automatic ranges as `scaling` says (see TiffPageData::Automatic), in
    // their colours. A stack of one page gives the pixels that
    // ReadTiffFile gives, its colour given by the file aside. Raises a
    // PictureRefusal naming the file for a page of a kind not shown or of
    // another size than the first and for a plane on no page of the file
    // ("cells.tif: z 3, c 2, t 1: on no page of the file"), what decoding a
    // page raises, and std::out_of_range for a plane beyond the shape.
    //
    // The plane is decoded into `recycled` where that has the plane's size,
    // so that a move holds one plane's pixels, not two: the plane shown
    // before, given up for the next. Where the read fails after its checks,
    // the pixels given are lost.
    ShownPlane Show(PlanePosition at, ChannelView view, const DisplayRanges &ranges,
                    DepthScaling scaling = DepthScaling::Stretch, Raster recycled = {});
    // The samples of `channel` at (x, y) of the plane at `at`, as the file
    // stores them; nothing outside the picture. Reads the row or tile that
    // holds them unless the last read of the channel did. Raises as Show.
    std::optional<PixelSamples> SamplesAt(PlanePosition at, int channel, int x, int y);

    // How many bytes have been read from the file: what a move costs.
    std::uint64_t bytesRead() const;

private:
    // A channel's own hold on the file, so that the channels of a plane
    // decode side by side, band by band, each where it left off.
    struct ChannelFile {
        std::unique_ptr<TiffHandle> tiff;
        TiffLayout page;
        TiffPixelReader reader;
    };
    struct KnownRange {
        PlanePosition at;
        int channel;
        DepthScaling scaling;
        AutomaticRange range;
    };

    int PageOf(PlanePosition at, int channel) const;
    // Moves the channel's hold to `page` and reads its layout, refusing a
    // page of another size.
    ChannelFile &Select(int channel, int page);
    AutomaticRange Automatic(PlanePosition at, int channel, DepthScaling scaling, const TiffPageData &data);

    std::string path_;
    StackLayout layout_;
    std::vector<ChannelFile> channels_;
    // The automatic ranges of the plane last shown, which a change of
    // range would otherwise count again.
    std::vector<KnownRange> known_;
};

// The pixel size the picture file at `path` states: a TIFF's, as
// StackLayout reads it; none for other pictures, whose resolution says how
// they are printed (BMP, JPEG and PNG keep it in inches or dots per metre).
// Raises what opening a TIFF file raises.
std::optional<PixelSize> ReadPixelSize(const std::string &path);

} // namespace tallyra
