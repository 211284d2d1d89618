#pragma once

#include "microscope_files/tiff_metadata.h"
#include "stacks/channel_colour.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// What ImageJ writes into the description of a file's first page, as lines
// of key=value: "ImageJ=1.54f", "images=30", "channels=3", "slices=5",
// "frames=2", "unit=micron" and others.
struct ImageJDescription {
    int images = 1;
    int channels = 1;
    int slices = 1;
    int frames = 1;
    // The unit of the resolution tags' pixels per unit, where given.
    std::optional<std::string> unit;
};

// The description when `text` is ImageJ's; nothing otherwise. Numbers that
// are no positive whole number of a plausible size count as not given.
std::optional<ImageJDescription> ParseImageJDescription(std::string_view text);

// The lookup tables ImageJ keeps for the channels of a composite in its
// binary metadata (tags 50838 and 50839), in channel order; none where the
// metadata holds none or cannot be read.
std::vector<ChannelColour> ImageJLookupTables(const TiffMetadata &metadata);

} // namespace tallyra
