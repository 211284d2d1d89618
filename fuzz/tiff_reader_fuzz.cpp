#include "microscope_files/picture_refusal.h"
#include "microscope_files/tiff_reader.h"
#include "picture_reader_fuzz.h"

using namespace tallyra;

// The last byte picks the scaling, so that both ways of reading 16-bit
// samples meet every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzzing::FuzzFile file(".tif");
    const DepthScaling scaling = size > 0 && data[size - 1] % 2 ? DepthScaling::Stretch : DepthScaling::FullRange;
    const auto read = [scaling](const std::string &path) {
        try {
            return ReadTiffFile(path, scaling);
        } catch (const PictureRefusal &refusal) {
            // A picture of a kind not shown is named by the file, not by libtiff.
            throw Error(std::string("TIFF error: ") + refusal.what());
        }
    };
    fuzzing::ReadPicture(file, data, size, read, "TIFF error: ");
    return 0;
}
