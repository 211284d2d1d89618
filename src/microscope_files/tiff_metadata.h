#pragma once

#include "microscope_files/tiff_handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// What the tags of a page say beside its pixels: how it lies among the
// file's pages, its description (where ImageJ and OME keep their metadata),
// ImageJ's binary metadata and the resolution.
struct TiffMetadata {
    struct Resolution {
        double x = 0; // pixels per unit, 0 where not given
        double y = 0;
        std::uint16_t unit = RESUNIT_INCH;
    };

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A smaller copy of another page: a thumbnail or a level of a pyramid.
    bool reducedResolution = false;
    std::string description;
    // ImageJ's tags 50839 and 50838: the data, and the byte counts of its
    // blocks.
    std::vector<std::uint8_t> imagejData;
    std::vector<std::uint32_t> imagejByteCounts;
    std::optional<Resolution> resolution;
};

// The metadata of the page that `tiff` is on. Tags it cannot read are left
// out, never refused: the pixels decide whether a page is shown.
TiffMetadata ReadTiffMetadata(const TiffHandle &tiff);

} // namespace tallyra
