/*
 * Finds a picture's size, stack and pixel size. ReadsAsTiff decides the way: a TIFF is asked for
 * its layout, while other pictures are decoded and count as flat, with no pixel size.
 */
#include "batch/counted_picture.h"

#include "microscope_files/picture_file_reader.h"
#include "stacks/picture_stack.h"
#include "batch/photo_reader.h"

#include <filesystem>

namespace tallyra::batch {

namespace {

HyperstackShape HyperstackOf(const StackShape &shape) { return {shape.c, shape.z, shape.t}; }

} // namespace

CountedPicture ReadCountedPicture(const std::string &path)
{
    if (ReadsAsTiff(path)) {
        const PictureStack stack(path);
        return {stack.width(), stack.height(), HyperstackOf(stack.shape()), stack.pixelSize()};
    }
    const Raster photo = ReadPhoto(path, DepthScaling::FullRange);
    return {photo.width(), photo.height(), {}, std::nullopt};
}

std::optional<HyperstackShape> StackAt(const std::string &path)
{
    std::error_code error;
    // With the error_code form a missing path gives false instead of throwing, and ReadsAsTiff is
    // then not called.
    if (!std::filesystem::is_regular_file(path, error) || !ReadsAsTiff(path))
        return std::nullopt;
    return HyperstackOf(PictureStack(path).shape());
}

} // namespace tallyra::batch
