/*
 * Collects what a page's tags say beside its pixels, treating a missing tag as nothing to report.
 * ReadTiffMetadata asks libtiff for the tags one by one and leaves a field at its default where
 * the answer fails. Text and arrays are copied out, because libtiff's pointers lead into storage
 * of the current page that goes away when the handle moves on.
 */
#include "microscope_files/tiff_metadata.h"

namespace tallyra {

namespace {

constexpr ttag_t kImageJMetadata = 50839;
constexpr ttag_t kImageJByteCounts = 50838;

// libtiff keeps tags it does not know with their count and values.
template <typename Value>
std::vector<Value> UnknownTag(TIFF *t, ttag_t tag)
{
    const TIFFField *field = TIFFFindField(t, tag, TIFF_ANY);
    std::uint32_t count = 0;
    const void *values = nullptr;
    // These checks guard the variable arguments of TIFFGetField: a field of another shape would
    // write something other than a 32-bit count and a pointer. Value's size picks the type, so it
    // suits 8-bit and 32-bit unsigned integers.
    if (!field || TIFFFieldDataType(field) != (sizeof(Value) == 1 ? TIFF_BYTE : TIFF_LONG) || !TIFFFieldPassCount(field)
        || TIFFFieldReadCount(field) != TIFF_VARIABLE2 || !TIFFGetField(t, tag, &count, &values) || !values)
        return {};
    const auto *first = static_cast<const Value *>(values);
    return std::vector<Value>(first, first + count);
}

std::optional<TiffMetadata::Resolution> ReadResolution(TIFF *t)
{
    // libtiff writes these tags through pointers to float, so they cannot be read straight into
    // the doubles.
    float x = 0, y = 0;
    TiffMetadata::Resolution resolution;
    if (!TIFFGetField(t, TIFFTAG_XRESOLUTION, &x))
        return std::nullopt;
    // A lone horizontal resolution is taken for square pixels; a lone vertical one counts as none.
    if (!TIFFGetField(t, TIFFTAG_YRESOLUTION, &y))
        y = x;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &resolution.unit);
    resolution.x = x;
    resolution.y = y;
    return resolution;
}

} // namespace

TiffMetadata ReadTiffMetadata(const TiffHandle &tiff)
{
    TIFF *t = tiff.get();
    TiffMetadata metadata;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &metadata.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &metadata.height);
    std::uint32_t subfileType = 0;
    // The tag is a set of bits, so the one wanted is masked out: 3, a reduced page of a multi-page
    // file, still gives true.
    if (TIFFGetField(t, TIFFTAG_SUBFILETYPE, &subfileType))
        metadata.reducedResolution = (subfileType & FILETYPE_REDUCEDIMAGE) != 0;
    const char *description = nullptr;
    if (TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &description) && description)
        metadata.description = description;
    metadata.imagejData = UnknownTag<std::uint8_t>(t, kImageJMetadata);
    metadata.imagejByteCounts = UnknownTag<std::uint32_t>(t, kImageJByteCounts);
    metadata.resolution = ReadResolution(t);
    return metadata;
}

} // namespace tallyra
