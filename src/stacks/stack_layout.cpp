#include "stacks/stack_layout.h"

#include "microscope_files/tiff_metadata.h"
#include "stacks/imagej_metadata.h"
#include "stacks/ome_metadata.h"

#include <algorithm>
#include <filesystem>

namespace tallyra {

namespace {

// ImageJ stores c fastest, then z, then t.
constexpr std::string_view kImageJOrder = "czt";

std::optional<PixelSize> CentimetreResolution(const TiffMetadata &metadata)
{
    const auto &resolution = metadata.resolution;
    if (!resolution || resolution->unit != RESUNIT_CENTIMETER)
        return std::nullopt;
    return PixelSizeFromResolution(resolution->x, resolution->y, "cm", PixelSizeSource::ResolutionTags);
}

std::vector<ChannelColour> DefaultColours(int channels)
{
    std::vector<ChannelColour> colours;
    colours.reserve(std::size_t(channels));
    for (int channel = 0; channel < channels; ++channel)
        colours.push_back(ChannelColour::Default(channel, channels));
    return colours;
}

// Each channel of a plane is a page, so a file has at least as many pages
// as its metadata counts channels: metadata claiming more is no layout of
// this file, and would have the program hold a colour and a reader for each.
bool Holds(const StackShape &shape, int pageCount) { return shape.c <= std::max(pageCount, 1); }

bool LayOutOme(const TiffMetadata &first, int pageCount, const std::string &path, StackLayout &layout)
{
    const std::string name = std::filesystem::path(path).filename().string();
    std::optional<OmeMetadata> ome = ParseOmeXml(first.description, pageCount, name);
    if (!ome || !Holds(ome->pages.shape(), pageCount))
        return false;
    layout.source = StackLayout::Source::Ome;
    layout.pages = std::move(ome->pages);
    const int channels = layout.pages.shape().c;
    layout.colours = DefaultColours(channels);
    for (int channel = 0; channel < channels && channel < int(ome->colours.size()); ++channel)
        if (const std::optional<Rgb> colour = ome->colours[std::size_t(channel)])
            layout.colours[std::size_t(channel)] = ChannelColour::Of(*colour);
    layout.pixelSize = ome->pixelSize;
    if (!layout.pixelSize && !ome->sizeInOtherUnit)
        layout.pixelSize = CentimetreResolution(first);
    return true;
}

bool LayOutImageJ(const TiffMetadata &first, int pageCount, StackLayout &layout)
{
    const std::optional<ImageJDescription> imagej = ParseImageJDescription(first.description);
    if (!imagej)
        return false;
    StackShape shape{imagej->slices, imagej->channels, imagej->frames};
    // A description whose counts do not multiply to its images is a plain
    // stack of them.
    if (std::int64_t(shape.z) * shape.c * shape.t != imagej->images)
        shape = StackShape{imagej->images, 1, 1};
    if (!Holds(shape, pageCount))
        return false;
    layout.source = StackLayout::Source::ImageJ;
    layout.pages = PageTable::InOrder(shape, kImageJOrder, pageCount);
    std::vector<ChannelColour> tables = ImageJLookupTables(first);
    layout.colours = DefaultColours(shape.c);
    if (int(tables.size()) >= shape.c)
        std::copy_n(tables.begin(), shape.c, layout.colours.begin());
    if (imagej->unit) {
        if (first.resolution)
            layout.pixelSize = PixelSizeFromResolution(first.resolution->x, first.resolution->y, *imagej->unit,
                                                       PixelSizeSource::ImageJ);
    } else {
        layout.pixelSize = CentimetreResolution(first);
    }
    return true;
}

// Thumbnails and the smaller levels of a pyramid are no planes.
void LayOutPages(TiffHandle &tiff, const TiffMetadata &first, StackLayout &layout)
{
    std::vector<int> planes{0};
    for (int page = 1; int(planes.size()) < PageTable::kLargestStack && TIFFReadDirectory(tiff.get()); ++page) {
        const TiffMetadata metadata = ReadTiffMetadata(tiff);
        if (metadata.width == first.width && metadata.height == first.height && !metadata.reducedResolution)
            planes.push_back(page);
    }
    layout.pages = PageTable::OfPages(planes);
    layout.colours = DefaultColours(1);
    layout.pixelSize = CentimetreResolution(first);
}

} // namespace

StackLayout ReadStackLayout(TiffHandle &tiff, const std::string &path)
{
    tiff.SelectPage(0);
    const TiffMetadata first = ReadTiffMetadata(tiff);
    StackLayout layout;
    layout.width = first.width;
    layout.height = first.height;
    const int pageCount = tiff.PageCount();
    if (!LayOutOme(first, pageCount, path, layout) && !LayOutImageJ(first, pageCount, layout))
        LayOutPages(tiff, first, layout);
    // What went wrong on pages that are no planes is nobody's business.
    tiff.ForgetErrors();
    tiff.SelectPage(0);
    return layout;
}

} // namespace tallyra
