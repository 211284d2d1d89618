#pragma once

#include "microscope_files/tiff_handle.h"
#include "stacks/channel_colour.h"
#include "stacks/page_table.h"
#include "stacks/pixel_size.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// How the pages of a TIFF file make a stack: planes along z and t, each of
// one page a channel, the channels' colours, and the pixel size.
struct StackLayout {
    // What lays the planes out.
    enum class Source {
        Pages,  // every page of the first page's size, in z
        ImageJ, // ImageJ's description: channels, slices, frames, c fastest
        Ome,    // the OME-XML: its sizes, DimensionOrder and TiffData
    };

    Source source = Source::Pages;
    // The first page's size, which every page shown must have.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PageTable pages;
    std::vector<ChannelColour> colours;
    std::optional<PixelSize> pixelSize;
};

// Reads the layout of the TIFF file `tiff`, named `path`, from its first
// page's metadata, and leaves libtiff on the first page. Metadata this
// program cannot read counts as none, so that every file that opens as one
// picture opens as a stack of at least that picture.
//
// The pixel size: ImageJ's unit with the resolution tags where the
// description names a unit; OME's physical size where the XML gives one;
// otherwise the resolution tags where their unit is the centimetre. Never
// inches, which say how a page is printed.
StackLayout ReadStackLayout(TiffHandle &tiff, const std::string &path);

} // namespace tallyra
