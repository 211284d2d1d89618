#pragma once

#include "base/raster.h"
#include "writer_test_support.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace tallyra::testing {

// The TIFF and PNG pictures that tests/scripts/make_microscope_pictures.py
// writes with tifffile, Pillow and numpy, made once per test program, each
// beside the pixels the writers say it holds.
class MicroscopePictures {
public:
    static const MicroscopePictures &Get()
    {
        static const MicroscopePictures pictures;
        return pictures;
    }

    bool made() const { return made_; }
    std::string operator/(const std::string &name) const { return folder_ / name; }

    // The pixels of `name`, from NAME.rgb: "W H\n", then the rows, top
    // first, as red, green, blue bytes.
    Raster Expected(const std::string &name) const
    {
        const std::string bytes = Slurp(*this / (name + ".rgb"));
        std::istringstream header(bytes);
        int width = 0, height = 0;
        header >> width >> height;
        const std::size_t start = bytes.find('\n') + 1;
        Raster raster(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = start + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
                raster.SetPixel(x, y, {std::uint8_t(bytes[at]), std::uint8_t(bytes[at + 1]),
                                       std::uint8_t(bytes[at + 2])});
            }
        return raster;
    }

private:
    MicroscopePictures()
    {
        const std::string command = std::string("'") + TALLYRA_TEST_PYTHON + "' '" + TALLYRA_TEST_SCRIPTS
                                    + "/make_microscope_pictures.py' '" + folder_.path().string() + "'";
        made_ = std::system(command.c_str()) == 0;
    }

    ScratchFolder folder_;
    bool made_ = false;
};

} // namespace tallyra::testing
