#pragma once

#include "base/rgb.h"
#include "stacks/page_table.h"
#include "stacks/pixel_size.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tallyra {

// What the OME-XML in the description of an OME-TIFF file's first page says
// of its first image: how its planes lie on the pages, the channels'
// colours and the pixel size.
struct OmeMetadata {
    PageTable pages;
    // A channel's colour where the XML gives one (its Color, a signed 32-bit
    // RGBA number), in channel order.
    std::vector<std::optional<Rgb>> colours;
    // From PhysicalSizeX and PhysicalSizeY in their units (µm unless said).
    std::optional<PixelSize> pixelSize;
    // PhysicalSizeX is given, in a unit that is no length this program
    // knows: the file says the size, but not in µm.
    bool sizeInOtherUnit = false;
};

// The metadata where `xml` is OME-XML whose first image's Pixels this
// program can lay out on a file of `pageCount` pages named `fileName` (the
// name without folders); nothing otherwise. Planes that its TiffData puts in
// another file, or on pages the file lacks, have no page.
std::optional<OmeMetadata> ParseOmeXml(std::string_view xml, int pageCount, std::string_view fileName);

} // namespace tallyra
