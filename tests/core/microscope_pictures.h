#pragma once

#include "base/raster.h"
#include "microscope_files/depth_scaling.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace tallyra::testing {

// How the readers' tests open 12- and 16-bit pictures: as the window shows them.
constexpr DepthScaling kStretch = DepthScaling::Stretch;

// The TIFF and PNG pictures that tests/scripts/make_microscope_pictures.py
// writes with tifffile, Pillow and numpy, made once by the build, each
// beside the pixels the writers say it holds.
class MicroscopePictures {
public:
    static const MicroscopePictures &Get()
    {
        static const MicroscopePictures pictures;
        return pictures;
    }

    bool made() const { return std::filesystem::exists(folder_ / "made"); }
    std::string operator/(const std::string &name) const { return (folder_ / name).string(); }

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
                raster.SetPixel(x, y,
                                {std::uint8_t(bytes[at]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at + 2])});
            }
        return raster;
    }

    // The name of what plane (z, t), from 0, of the stack `file` shows in
    // `view`, "composite" or "c1", "c2", ..., for Expected: NAME.Z.T.VIEW.
    static std::string PlaneView(const std::string &file, int z, int t, const std::string &view)
    {
        return file + "." + std::to_string(z) + "." + std::to_string(t) + "." + view;
    }

private:
    MicroscopePictures() = default;

    std::filesystem::path folder_ = TALLYRA_MICROSCOPE_PICTURES;
};

// The pictures, for tests that go on without them: a failure where they
// could not be written.
inline const MicroscopePictures &Pictures()
{
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    EXPECT_TRUE(pictures.made()) << "the pictures could not be written; is python3-tifffile there?";
    return pictures;
}

// Sample `index` of the bytes of a stack's NAME.raw: every sample as the
// file stores it, as little-endian doubles, plane by plane (t, then z),
// channel by channel, rows top first.
inline double RawSample(const std::string &raw, std::size_t index)
{
    double value = 0;
    std::memcpy(&value, raw.data() + index * sizeof(double), sizeof(double));
    return value;
}

// A test's name from the file it reads, its dots made underscores.
inline std::string TestNameOf(std::string file)
{
    for (char &c : file)
        if (c == '.')
            c = '_';
    return file;
}

} // namespace tallyra::testing
