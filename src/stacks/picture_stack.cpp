#include "stacks/picture_stack.h"

#include "microscope_files/picture_file_reader.h"
#include "microscope_files/picture_refusal.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"
#include "stacks/channel_mixer.h"

#include <algorithm>
#include <stdexcept>

namespace tallyra {

namespace {

constexpr int kSixteenBits = 16;

std::string Size(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool OwnColours(const TiffLayout &page)
{
    return page.colour == TiffLayout::Colour::Rgb || page.colour == TiffLayout::Colour::Palette;
}

} // namespace

PictureStack::PictureStack(const std::string &path)
    : path_(path), tiff_(std::make_unique<TiffHandle>(path)), layout_(ReadStackLayout(*tiff_, path)),
      readers_(std::size_t(layout_.pages.shape().c))
{}

PictureStack::~PictureStack() = default;

std::uint64_t PictureStack::bytesRead() const { return tiff_->bytesRead(); }

int PictureStack::PageOf(PlanePosition at, int channel) const
{
    const StackShape &s = shape();
    if (at.z < 0 || at.z >= s.z || at.t < 0 || at.t >= s.t || channel < 0 || channel >= s.c)
        throw std::out_of_range("no such plane or channel in the stack");
    const int page = layout_.pages.Page(at, channel);
    if (page == PageTable::kNoPage)
        throw PictureRefusal(path_,
                             "z " + std::to_string(at.z + 1) + ", c " + std::to_string(channel + 1) + ", t "
                                 + std::to_string(at.t + 1),
                             "on no page of the file");
    return page;
}

const TiffLayout &PictureStack::Select(int page)
{
    tiff_->ForgetErrors();
    tiff_->SelectPage(page);
    page_ = ReadTiffLayout(*tiff_, path_);
    if (page_.width != layout_.width || page_.height != layout_.height)
        throw PictureRefusal(path_, "page " + std::to_string(page + 1) + " of " + Size(page_.width, page_.height),
                             "not the first page's " + Size(layout_.width, layout_.height));
    return page_;
}

AutomaticRange PictureStack::Automatic(PlanePosition at, int channel, DepthScaling scaling, const TiffPageData &data)
{
    if (!known_.empty() && !(known_.front().at == at))
        known_.clear();
    const auto known = std::find_if(known_.begin(), known_.end(),
                                    [&](const KnownRange &k) { return k.channel == channel && k.scaling == scaling; });
    if (known != known_.end())
        return known->range;
    const AutomaticRange range = *data.Automatic(scaling);
    known_.push_back({at, channel, scaling, range});
    return range;
}

ShownPlane PictureStack::Show(PlanePosition at, ChannelView view, const DisplayRanges &ranges, DepthScaling scaling)
{
    const int channels = shape().c;
    std::vector<int> pages;
    for (int channel = 0; channel < channels; ++channel)
        pages.push_back(view.Shows(channel) ? PageOf(at, channel) : PageTable::kNoPage);
    ShownPlane shown{Raster(), ShownRanges(std::size_t(channels)), false};
    ChannelMixer mixer(shown.pixels);
    for (int channel = 0; channel < channels; ++channel) {
        if (pages[std::size_t(channel)] == PageTable::kNoPage)
            continue;
        const TiffLayout &page = Select(pages[std::size_t(channel)]);
        const TiffPageData data(*tiff_, page);
        // Only once the first page is known to hold its picture.
        if (shown.pixels.empty())
            shown.pixels = Raster(width(), height(), kBlack);
        std::optional<ShownRange> &range = shown.ranges[std::size_t(channel)];
        // A palette page shows its table's colours.
        if (page.colour != TiffLayout::Colour::Palette) {
            const std::optional<ShownRange> &set = ranges.Set(channel);
            if (set) {
                range = *set;
            } else {
                const AutomaticRange automatic = Automatic(at, channel, scaling, data);
                range =
                    ShownRange{automatic.range, automatic.limits, page.samples == TiffLayout::Samples::Unsigned, true};
            }
        }
        shown.sixteenBitSamples =
            shown.sixteenBitSamples
            || (page.samples == TiffLayout::Samples::Unsigned && page.colour != TiffLayout::Colour::Palette
                && page.bitsPerSample == kSixteenBits);
        mixer.Next(colour(channel), OwnColours(page));
        data.Decode(range ? range->range : SampleRange{}, mixer);
    }
    return shown;
}

std::optional<PixelSamples> PictureStack::SamplesAt(PlanePosition at, int channel, int x, int y)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return std::nullopt;
    const int page = PageOf(at, channel);
    TiffPixelReader &reader = readers_[std::size_t(channel)];
    if (std::optional<PixelSamples> held = reader.Held(page, std::uint32_t(x), std::uint32_t(y)))
        return held;
    return reader.Read(*tiff_, Select(page), page, std::uint32_t(x), std::uint32_t(y));
}

std::optional<PixelSize> ReadPixelSize(const std::string &path)
{
    if (!ReadsAsTiff(path))
        return std::nullopt;
    return PictureStack(path).pixelSize();
}

} // namespace tallyra
