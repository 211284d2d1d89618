/*
 * Opens a TIFF file as a stack and decodes one plane at a time into a raster. Show first finds the
 * pages of all channels shown, then moves each channel's own file handle to its page and prepares
 * a decoder, and only then decodes them together in bands of rows. SamplesAt uses the same handles
 * for single pixels, so each call selects its page anew rather than rely on where the last one
 * left the handle. Automatic ranges are remembered for one plane at a time.
 */
#include "stacks/picture_stack.h"

#include "base/error.h"
#include "microscope_files/picture_file_reader.h"
#include "microscope_files/picture_refusal.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"
#include "stacks/channel_mixer.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tallyra {

namespace {

std::string Size(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Such pages are not shaded with the channel's colour; Show decides by this how a page is decoded
// and mixed.
bool OwnColours(const TiffLayout &page)
{
    return page.colour == TiffLayout::Colour::Rgb || page.colour == TiffLayout::Colour::Palette;
}

} // namespace

PictureStack::PictureStack(const std::string &path) : path_(path)
{
    auto first = std::make_unique<TiffHandle>(path);
    layout_ = ReadStackLayout(*first, path);
    // The first page is refused as the picture it would be where its size
    // or its kind is no picture's; its size is every plane's.
    const TiffLayout firstPage = ReadTiffLayout(*first, path);
    // width() and height() give the sizes as int, so larger ones are refused here.
    if (firstPage.width > std::uint32_t(INT_MAX) || firstPage.height > std::uint32_t(INT_MAX))
        throw Error(kOutOfSystemResources);
    // Sized once and never again, so references to its elements stay valid. A shape has at least
    // one channel, so front() exists; the other channels open the file when first selected.
    channels_.resize(std::size_t(layout_.pages.shape().c));
    channels_.front().tiff = std::move(first);
}

// Defined where tiff_handle.h is included, since unique_ptr needs the whole type to delete a
// handle.
PictureStack::~PictureStack() = default;

std::uint64_t PictureStack::bytesRead() const
{
    std::uint64_t bytes = 0;
    for (const ChannelFile &channel : channels_)
        bytes += channel.tiff ? channel.tiff->bytesRead() : 0;
    return bytes;
}

int PictureStack::PageOf(PlanePosition at, int channel) const
{
    const StackShape &s = shape();
    // PageTable::Page does not check its index, so the bounds are checked here first.
    if (at.z < 0 || at.z >= s.z || at.t < 0 || at.t >= s.t || channel < 0 || channel >= s.c)
        throw std::out_of_range("no such plane or channel in the stack");
    const int page = layout_.pages.Page(at, channel);
    // Positions count from 0 in the code and from 1 in the message: z 2, channel 1, t 0 reads "z
    // 3, c 2, t 1".
    if (page == PageTable::kNoPage)
        throw PictureRefusal(path_,
                             "z " + std::to_string(at.z + 1) + ", c " + std::to_string(channel + 1) + ", t "
                                 + std::to_string(at.t + 1),
                             "on no page of the file");
    return page;
}

PictureStack::ChannelFile &PictureStack::Select(int channel, int page)
{
    ChannelFile &file = channels_[std::size_t(channel)];
    if (!file.tiff)
        file.tiff = std::make_unique<TiffHandle>(path_);
    file.tiff->ForgetErrors();
    file.tiff->SelectPage(page);
    // Overwrites the layout of the page selected before, so references to `page` see the new one.
    // It must follow SelectPage, as it reads the page the handle is on.
    file.page = ReadTiffLayout(*file.tiff, path_);
    if (file.page.width != layout_.width || file.page.height != layout_.height)
        throw PictureRefusal(path_,
                             "page " + std::to_string(page + 1) + " of " + Size(file.page.width, file.page.height),
                             "not the first page's " + Size(layout_.width, layout_.height));
    return file;
}

AutomaticRange PictureStack::Automatic(PlanePosition at, int channel, DepthScaling scaling, const TiffPageData &data)
{
    // All entries belong to one plane, so the first speaks for the rest; another plane empties the
    // list.
    if (!known_.empty() && !(known_.front().at == at))
        known_.clear();
    const auto known = std::find_if(known_.begin(), known_.end(),
                                    [&](const KnownRange &k) { return k.channel == channel && k.scaling == scaling; });
    if (known != known_.end())
        return known->range;
    // The page must have an automatic range; Show asks only for pages that are not palettes.
    const AutomaticRange range = *data.Automatic(scaling);
    known_.push_back({at, channel, scaling, range});
    return range;
}

namespace {

// A channel shown, as its page is decoded.
struct ChannelShown {
    // Refers to the layout in the channel's ChannelFile, which must not be selected again while
    // this is in use.
    const TiffLayout &page;
    bool addsItself;
    std::optional<TiffPageDecoder> decoder;
};

// Rows enough for the raster's share to stay in the cache while every
// channel adds to it, in whole strips or tiles so that none decodes twice.
constexpr std::size_t kBandBytes = std::size_t(256) << 10;

std::uint32_t BandRows(const std::vector<ChannelShown> &shown, std::uint32_t width)
{
    std::uint32_t piece = 1;
    for (const ChannelShown &channel : shown)
        piece = std::max(piece, channel.page.pieceRows());
    // Three bytes a pixel: a width of 1000 gives 262144 / 3000 = 87 rows, which pieces of 16 rows
    // round up to 96. A very wide picture still gets one row.
    const auto rows = std::uint32_t(std::max<std::size_t>(1, kBandBytes / (std::size_t(width) * 3)));
    return (rows + piece - 1) / piece * piece;
}

} // namespace

ShownPlane PictureStack::Show(PlanePosition at, ChannelView view, const DisplayRanges &ranges, DepthScaling scaling,
                              Raster recycled)
{
    const int channels = shape().c;
    if (!view.composite() && view.channel() >= channels)
        throw std::out_of_range("no such channel in the stack");
    std::vector<int> pages;
    pages.reserve(std::size_t(channels));
    // Every page is looked up before any is read, so a plane missing a channel raises before
    // decoding starts.
    for (int channel = 0; channel < channels; ++channel)
        pages.push_back(view.Shows(channel) ? PageOf(at, channel) : PageTable::kNoPage);
    ShownPlane shown{Raster(), ShownRanges(std::size_t(channels)), false};
    std::vector<ChannelShown> decoded;
    // Room for all channels, so that no push_back moves a decoder already made.
    decoded.reserve(std::size_t(channels));
    for (int channel = 0; channel < channels; ++channel) {
        if (pages[std::size_t(channel)] == PageTable::kNoPage)
            continue;
        ChannelFile &file = Select(channel, pages[std::size_t(channel)]);
        const TiffLayout &page = file.page;
        // Made after Select, which has put the handle on this page.
        const TiffPageData data(*file.tiff, page);
        std::optional<ShownRange> &range = shown.ranges[std::size_t(channel)];
        // A palette page shows its table's colours.
        if (page.colour != TiffLayout::Colour::Palette) {
            const std::optional<ShownRange> &set = ranges.Set(channel);
            if (set) {
                range = *set;
            } else {
                const AutomaticRange automatic = Automatic(at, channel, scaling, data);
                // Only unsigned integer samples count as whole, which keeps narrowing from going
                // below one step.
                range =
                    ShownRange{automatic.range, automatic.limits, page.samples == TiffLayout::Samples::Unsigned, true};
            }
        }
        shown.sixteenBitSamples = shown.sixteenBitSamples || page.sixteenBitSamples();
        // Grey values show in the channel's colour; RGB and palette pages in
        // their own.
        const ChannelColour &shade = colour(channel);
        // Grey adds its colours onto the black raster as it decodes, but for
        // the first channel in grey, which is written as a picture of one.
        const bool asItself = OwnColours(page) || (shade.grey() && decoded.empty());
        const bool addsItself = !OwnColours(page);
        const GreyShade greyShade{asItself ? nullptr : &shade.table(), !asItself, shade.components()};
        decoded.push_back({page, addsItself, std::nullopt});
        decoded.back().decoder.emplace(*file.tiff, page, range ? range->range : SampleRange{}, greyShade);
    }
    // Only once every page is known to hold its picture.
    if (recycled.width() == width() && recycled.height() == height()) {
        // Channels add to what is there, so the pixels of the plane shown before must go first.
        recycled.Fill(kBlack);
        shown.pixels = std::move(recycled);
    } else {
        // Frees the old pixels before the new ones are allocated, so that two planes are not held
        // at once.
        recycled = Raster();
        shown.pixels = Raster(width(), height(), kBlack);
    }
    ChannelMixer mixer(shown.pixels);
    const std::uint32_t band = BandRows(decoded, layout_.width);
    // Bands are the outer loop: each decoder does its share of the rows and waits, which is why
    // each channel has a handle of its own.
    for (std::uint32_t top = 0; top < layout_.height; top += band) {
        for (const ChannelShown &channel : decoded) {
            // Says which kind of channel the next Decode brings: false only for an RGB or palette
            // page after the first channel.
            mixer.Next(&channel == &decoded.front() || channel.addsItself);
            channel.decoder->Decode(mixer, {top, top + band});
        }
    }
    return shown;
}

std::optional<PixelSamples> PictureStack::SamplesAt(PlanePosition at, int channel, int x, int y)
{
    // Tested first, so that a point outside the picture gives nothing even where the plane has no
    // page.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return std::nullopt;
    const int page = PageOf(at, channel);
    // Asked before Select, which would move the handle and read the page's layout again. PageOf
    // has checked `channel` by now, so the index is valid.
    if (std::optional<PixelSamples> held =
            channels_[std::size_t(channel)].reader.Held(page, std::uint32_t(x), std::uint32_t(y)))
        return held;
    ChannelFile &file = Select(channel, page);
    return file.reader.Read(*file.tiff, file.page, page, std::uint32_t(x), std::uint32_t(y));
}

std::optional<PixelSize> ReadPixelSize(const std::string &path)
{
    if (!ReadsAsTiff(path))
        return std::nullopt;
    // The size is copied into the result before the temporary stack closes the file.
    return PictureStack(path).pixelSize();
}

} // namespace tallyra
