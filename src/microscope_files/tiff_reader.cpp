#include "microscope_files/tiff_reader.h"

#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"
#include "microscope_files/tiff_page.h"

namespace tallyra {

TiffFile::TiffFile(const std::string &path) : path_(path), tiff_(std::make_unique<TiffHandle>(path)) {}

TiffFile::~TiffFile() = default;

int TiffFile::PageCount() const { return tiff_->PageCount(); }

Picture TiffFile::ReadPage(int index, DepthScaling scaling)
{
    tiff_->ForgetErrors();
    tiff_->SelectPage(index);
    return ReadTiffPage(*tiff_, ReadTiffLayout(*tiff_, path_), scaling);
}

Picture ReadTiffFile(const std::string &path, DepthScaling scaling) { return TiffFile(path).ReadPage(0, scaling); }

} // namespace tallyra
