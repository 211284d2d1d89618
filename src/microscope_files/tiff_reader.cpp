#include "microscope_files/tiff_reader.h"

#include "base/error.h"
#include "microscope_files/tiff_handle.h"
#include "microscope_files/tiff_layout.h"
#include "microscope_files/tiff_page.h"

namespace tallyra {

TiffFile::TiffFile(const std::string &path) : path_(path), tiff_(std::make_unique<TiffHandle>(path)) {}

TiffFile::~TiffFile() = default;

int TiffFile::PageCount() const { return int(TIFFNumberOfDirectories(tiff_->get())); }

Picture TiffFile::ReadPage(int index, DepthScaling scaling)
{
    tiff_->ForgetErrors();
    TIFF *t = tiff_->get();
    if (TIFFCurrentDirectory(t) != tdir_t(index)) {
        if (index < 0 || index >= PageCount())
            throw Error("TIFF error: the file has no page " + std::to_string(index + 1));
        if (!TIFFSetDirectory(t, tdir_t(index)))
            tiff_->Fail();
    }
    return ReadTiffPage(*tiff_, ReadTiffLayout(*tiff_, path_), scaling);
}

Picture ReadTiffFile(const std::string &path, DepthScaling scaling) { return TiffFile(path).ReadPage(0, scaling); }

} // namespace tallyra
