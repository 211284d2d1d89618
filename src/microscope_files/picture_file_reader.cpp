#include "microscope_files/picture_file_reader.h"

#include "base/binary_kind.h"
#include "base/file_extension.h"
#include "base/input_file.h"
#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"
#include "microscope_files/png_reader.h"
#include "microscope_files/tiff_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace tallyra {

namespace {

enum class PictureFormat { Bmp, Jpeg, Tiff, Png };

// A file whose name says nothing the program knows, such as MetaMorph's
// .stk or no extension at all, is told by its first bytes.
PictureFormat FormatByContent(const std::string &path)
{
    InputFile file(path);
    std::array<char, kPngSignature.size()> bytes{};
    const std::string_view start(bytes.data(), file.ReadUpTo(bytes.data(), bytes.size()));
    if (std::any_of(kTiffSignatures.begin(), kTiffSignatures.end(),
                    [start](std::string_view signature) { return start.starts_with(signature); }))
        return PictureFormat::Tiff;
    if (start == kPngSignature)
        return PictureFormat::Png;
    return PictureFormat::Jpeg;
}

PictureFormat FormatOf(const std::string &path)
{
    const std::string extension = UpperExtension(path);
    if (extension == ".BMP")
        return PictureFormat::Bmp;
    if (extension == ".JPG" || extension == ".JPEG")
        return PictureFormat::Jpeg;
    if (extension == ".TIF" || extension == ".TIFF")
        return PictureFormat::Tiff;
    if (extension == ".PNG")
        return PictureFormat::Png;
    return FormatByContent(path);
}

} // namespace

Picture ReadPictureFile(const std::string &path, DepthScaling scaling)
{
    switch (FormatOf(path)) {
    case PictureFormat::Bmp:
        return ReadBmpFile(path);
    case PictureFormat::Tiff:
        return ReadTiffFile(path, scaling);
    case PictureFormat::Png:
        return ReadPngFile(path, scaling);
    case PictureFormat::Jpeg:
        break;
    }
    return ReadJpegFile(path);
}

bool ReadsAsTiff(const std::string &path) { return FormatOf(path) == PictureFormat::Tiff; }

} // namespace tallyra
