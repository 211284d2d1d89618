#pragma once

#include "picture_files/picture.h"
#include "microscope_files/depth_scaling.h"

#include <memory>
#include <string>

namespace tallyra {

class TiffHandle;

// A TIFF file held open, whose pages are read one at a time: the planes of a
// stack are its pages. A page may be grey (black or white as zero), RGB,
// colour-mapped or JPEG-compressed YCbCr, with or without alpha or other
// extra samples (left out); its samples unsigned of 1 to 16 bits (packed
// when fewer than 8, or 12) or floats of 16 or 32 bits; in strips or tiles,
// interleaved or plane by plane, in any compression libtiff decodes here
// (uncompressed, LZW, Deflate, PackBits, JPEG and CCITT among them).
class TiffFile {
public:
    // Raises "Cannot open file <path>", "Stream read error", "Out of system
    // resources" or "TIFF error: <message>" for a file libtiff refuses.
    explicit TiffFile(const std::string &path);
    ~TiffFile();
    TiffFile(const TiffFile &) = delete;
    TiffFile &operator=(const TiffFile &) = delete;

    // How many pages the file holds.
    int PageCount() const;
    // Reads page `index`, from 0. Integer samples of more than 8 bits become
    // 8 bits as `scaling` says; float samples, which have no full range, are
    // always stretched. Raises a PictureRefusal naming the file for a page
    // of another kind, or in a compression libtiff here cannot decode;
    // otherwise the messages of the constructor.
    Picture ReadPage(int index, DepthScaling scaling);

private:
    std::string path_;
    std::unique_ptr<TiffHandle> tiff_;
};

// Reads the first page of the TIFF file at `path`, as TiffFile::ReadPage.
Picture ReadTiffFile(const std::string &path, DepthScaling scaling = DepthScaling::FullRange);

} // namespace tallyra
