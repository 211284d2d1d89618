// Which reader a picture goes to: .bmp, .jpg and .jpeg keep theirs whatever
// the file holds; any name the program does not know is told by its first
// bytes, TIFF or PNG, and is read as JPEG otherwise.
#include "microscope_files/picture_file_reader.h"

#include "microscope_pictures.h"
#include "raster_compare.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ReaderChoiceCase {
    const char *name;
    // The file read, in a scratch folder: a copy of the generated picture
    // `source`, or `bytes`; neither for a file that is not there.
    const char *file;
    const char *source = nullptr;
    std::optional<std::string> bytes;
    DepthScaling scaling = DepthScaling::FullRange;
    // The generated picture whose pixels it gives, or the message it raises
    // (its start, or after the file's path and ": ").
    const char *sameAs = nullptr;
    std::string message{};
    enum class Message { Whole, Start, AfterPath } kind = Message::Whole;
};

void PrintTo(const ReaderChoiceCase &c, std::ostream *out) { *out << c.name; }

class ReaderChoice : public ::testing::TestWithParam<ReaderChoiceCase> {};

TEST_P(ReaderChoice, GoesByTheNameElseByTheFirstBytes)
{
    const auto &c = GetParam();
    const MicroscopePictures &pictures = MicroscopePictures::Get();
    ASSERT_TRUE(pictures.made());
    const ScratchFolder folder;
    const std::string path = folder / c.file;
    if (c.source)
        Spit(path, Slurp(pictures / c.source));
    if (c.bytes)
        Spit(path, *c.bytes);
    if (c.sameAs) {
        ExpectSamePixels(ReadPictureFile(path, c.scaling).pixels, pictures.Expected(c.sameAs));
        return;
    }
    const std::string message = MessageOf([&] { ReadPictureFile(path, c.scaling); });
    using Message = ReaderChoiceCase::Message;
    if (c.kind == Message::Start)
        EXPECT_TRUE(message.starts_with(c.message)) << message;
    else
        EXPECT_EQ(message, c.kind == Message::AfterPath ? path + ": " + c.message : c.message);
}

using Message = ReaderChoiceCase::Message;

const ReaderChoiceCase kReaderChoiceCases[] = {
    {"MetaMorphStack", "camera12_stretch.stk", "camera12_stretch.stk", std::nullopt, kStretch, "camera12_stretch.stk"},
    {"TiffWithoutExtension", "slide", "rgb8_jpeg_ycbcr.tif", std::nullopt, DepthScaling::FullRange,
     "rgb8_jpeg_ycbcr.tif"},
    {"BigEndianTiff", "scan.lsm", "grey16_big_endian.tif", std::nullopt, DepthScaling::FullRange,
     "grey16_big_endian.tif"},
    {"BigTiff", "scan.btf", "grey8_bigtiff.tif", std::nullopt, DepthScaling::FullRange, "grey8_bigtiff.tif"},
    {"PngNamedJpe", "cells.jpe", "rgb8.png", std::nullopt, DepthScaling::FullRange, "rgb8.png"},
    {"PngWithoutExtension", "cells", "camera12_stretch.png", std::nullopt, kStretch, "camera12_stretch.png"},
    {"TiffNamedTifInCapitals", "cells.TIF", "palette8.tif", std::nullopt, DepthScaling::FullRange, "palette8.tif"},
    {"TiffNamedJpg", "photo.jpg", "rgb8_lzw.tif", std::nullopt, DepthScaling::FullRange, nullptr, "JPEG error #",
     Message::Start},
    {"TiffNamedJpeg", "photo.JPEG", "rgb8_lzw.tif", std::nullopt, DepthScaling::FullRange, nullptr, "JPEG error #",
     Message::Start},
    {"PngNamedBmp", "photo.bmp", "rgb8.png", std::nullopt, DepthScaling::FullRange, nullptr,
     "Bitmap image is not valid"},
    {"TextOfUnknownName", "notes.stk", nullptr, "this is no picture", DepthScaling::FullRange, nullptr, "JPEG error #",
     Message::Start},
    {"TiffSignatureCutShort", "short.stk", nullptr, std::string("II*", 3), DepthScaling::FullRange, nullptr,
     "JPEG error #", Message::Start},
    {"EmptyFileOfUnknownName", "empty.stk", nullptr, "", DepthScaling::FullRange, nullptr, "JPEG error #",
     Message::Start},
    {"RefusedTiffOfUnknownName", "cells.stk", "signed16.tif", std::nullopt, DepthScaling::FullRange, nullptr,
     "a 1-sample 16-bit signed TIFF: not a picture this program shows", Message::AfterPath},
    {"MissingFileOfUnknownName", "none.stk", nullptr, std::nullopt, DepthScaling::FullRange, nullptr,
     "Cannot open file ", Message::Start},
};

INSTANTIATE_TEST_SUITE_P(Files, ReaderChoice, ::testing::ValuesIn(kReaderChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
