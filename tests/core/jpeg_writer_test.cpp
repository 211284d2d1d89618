#include "export/jpeg_writer.h"

#include "write_fault_targets.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

bool HaveCjpeg()
{
    static const bool found = std::system("command -v cjpeg >/dev/null 2>&1") == 0;
    return found;
}

void WritePpm(const std::string &path, const Raster &picture)
{
    std::string ppm = "P6\n" + std::to_string(picture.width()) + " " + std::to_string(picture.height()) + "\n255\n";
    for (int y = 0; y < picture.height(); ++y)
        ppm.append(reinterpret_cast<const char *>(picture.Row(y)), std::size_t(picture.width()) * 3);
    Spit(path, ppm);
}

struct Segment {
    int marker;
    std::string payload;
};

// The marker segments from after SOI up to and including SOS.
std::vector<Segment> HeaderSegments(const std::string &jpeg)
{
    std::vector<Segment> segments;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF) {
        const int marker = std::uint8_t(jpeg[at + 1]);
        const std::size_t length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
        segments.push_back({marker, jpeg.substr(at + 4, length - 2)});
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

struct Decoded {
    std::string failure;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<std::uint16_t, DCTSIZE2> luminanceTable{};
    std::array<std::uint16_t, DCTSIZE2> chrominanceTable{};
    std::vector<int> extraMarkers;
};

struct DecodeErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

[[noreturn]] void StopDecoding(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<DecodeErrors *>(cinfo->err);
    std::longjmp(errors->failed, 1);
}

std::array<std::uint16_t, DCTSIZE2> TableOf(const JQUANT_TBL *table)
{
    std::array<std::uint16_t, DCTSIZE2> values{};
    std::copy(table->quantval, table->quantval + DCTSIZE2, values.begin());
    return values;
}

// Decodes with libjpeg, keeping the tables and any marker other than JFIF.
Decoded Decode(const std::string &jpeg)
{
    Decoded result;
    jpeg_decompress_struct cinfo{};
    DecodeErrors errors{};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = StopDecoding;
    if (setjmp(errors.failed) != 0) {
        result.failure = "libjpeg message " + std::to_string(errors.manager.msg_code);
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size());
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    for (int app = 1; app < 16; ++app)
        jpeg_save_markers(&cinfo, JPEG_APP0 + app, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (auto *marker = cinfo.marker_list; marker; marker = marker->next)
        result.extraMarkers.push_back(marker->marker);
    result.luminanceTable = TableOf(cinfo.quant_tbl_ptrs[0]);
    result.chrominanceTable = TableOf(cinfo.quant_tbl_ptrs[1]);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    result.width = int(cinfo.output_width);
    result.height = int(cinfo.output_height);
    result.rgb.resize(std::size_t(result.width) * std::size_t(result.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = result.rgb.data() + std::size_t(cinfo.output_scanline) * std::size_t(result.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// The tables libjpeg makes for quality 90 with baseline limits.
std::array<std::array<std::uint16_t, DCTSIZE2>, 2> Quality90Tables()
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    const std::array<std::array<std::uint16_t, DCTSIZE2>, 2> tables{TableOf(cinfo.quant_tbl_ptrs[0]),
                                                                    TableOf(cinfo.quant_tbl_ptrs[1])};
    jpeg_destroy_compress(&cinfo);
    return tables;
}

struct PictureCase {
    const char *name;
    int width;
    int height;
    bool smooth;
};

void PrintTo(const PictureCase &c, std::ostream *out) { *out << c.name; }

class JpegPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    Raster Picture() const
    {
        const auto &c = GetParam();
        return c.smooth ? SmoothPicture(c.width, c.height) : NoisyPicture(c.width, c.height);
    }
    ScratchFolder folder;
};

TEST_P(JpegPicture, EqualsCjpegByteForByte)
{
    if (!HaveCjpeg())
        GTEST_SKIP() << "cjpeg is not installed";
    const Raster picture = Picture();
    WritePpm(folder / "in.ppm", picture);
    const std::string command =
        "cjpeg -quality 90 -dct float -baseline -outfile '" + folder / "cjpeg.jpg" + "' '" + folder / "in.ppm" + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    WriteJpegFile(RasterRows(picture), folder / "ours.jpg");
    const std::string expected = Slurp(folder / "cjpeg.jpg");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Slurp(folder / "ours.jpg") == expected) << "the files differ";
}

TEST_P(JpegPicture, IsBaselineJfifWithFourTwoZeroSampling)
{
    const Raster picture = Picture();
    WriteJpegFile(RasterRows(picture), folder / "p.jpg");
    const std::string jpeg = Slurp(folder / "p.jpg");

    const std::string start("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    EXPECT_EQ(jpeg.substr(0, start.size()), start);
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");

    const auto segments = HeaderSegments(jpeg);
    std::vector<int> markers;
    for (const Segment &s : segments)
        markers.push_back(s.marker);
    // No restart interval, comment, extra APPn, progressive or extended frame.
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    const auto frame =
        std::find_if(segments.begin(), segments.end(), [](const Segment &s) { return s.marker == 0xC0; });
    ASSERT_NE(frame, segments.end());
    const int w = GetParam().width;
    const int h = GetParam().height;
    const std::string expectedFrame{char(8),    char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF),
                                    char(3),    char(1),      char(0x22),     char(0),      char(2),
                                    char(0x11), char(1),      char(3),        char(0x11),   char(1)};
    EXPECT_EQ(frame->payload, expectedFrame);

    const Decoded decoded = Decode(jpeg);
    ASSERT_EQ(decoded.failure, "");
    EXPECT_TRUE(decoded.extraMarkers.empty());
    const auto tables = Quality90Tables();
    EXPECT_EQ(decoded.luminanceTable, tables[0]);
    EXPECT_EQ(decoded.chrominanceTable, tables[1]);
}

const PictureCase kPictureCases[] = {
    {"OnePixel", 1, 1, false},
    {"OddSizeNoisy", 17, 9, false},
    {"AcrossBandsSmooth", 300, 130, true},
    {"AcrossBandsNoisy", 130, 300, false},
    {"WideStrip", 1000, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Pictures, JpegPicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JpegSave, DecodesCloseToTheSourceTopRowFirst)
{
    ScratchFolder folder;
    const Raster picture = SmoothPicture(200, 150);
    WriteJpegFile(RasterRows(picture), folder / "p.jpg");
    const Decoded decoded = Decode(Slurp(folder / "p.jpg"));
    ASSERT_EQ(decoded.failure, "");
    ASSERT_EQ(decoded.width, 200);
    ASSERT_EQ(decoded.height, 150);
    std::array<long, 3> error{};
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgb c = picture.Pixel(x, y);
            const std::uint8_t *d = decoded.rgb.data() + (std::size_t(y) * 200 + std::size_t(x)) * 3;
            error[0] += std::abs(d[0] - c.r);
            error[1] += std::abs(d[1] - c.g);
            error[2] += std::abs(d[2] - c.b);
        }
    for (long channel : error)
        EXPECT_LT(channel, 3L * 200 * 150);
}

struct FailureCase {
    const char *name;
    int width;
    int height;
    bool claimedOnly; // a size without pixels
    std::string (*target)(const ScratchFolder &);
    std::string (*message)(const std::string &path);
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }

std::string InFolder(const ScratchFolder &f) { return f / "p.jpg"; }

std::string DevFull(const ScratchFolder &) { return fs::exists(kFullDevice) ? kFullDevice : ""; }

std::string StreamWriteError(const std::string &) { return "Stream write error"; }

std::string TooBig(const std::string &) { return "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG); }

std::string Empty(const std::string &) { return "JPEG error #" + std::to_string(JERR_EMPTY_IMAGE); }

class JpegFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(JpegFailure, RaisesTheUsersMessage)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    const std::string path = c.target(folder);
    if (path.empty())
        GTEST_SKIP() << "not possible on this machine";
    std::unique_ptr<Raster> picture;
    std::unique_ptr<RowSource> source;
    if (c.claimedOnly) {
        source = std::make_unique<ClaimedSize>(c.width, c.height);
    } else {
        picture = std::make_unique<Raster>(NoisyPicture(c.width, c.height));
        source = std::make_unique<RasterRows>(*picture);
    }
    EXPECT_EQ(MessageOf([&] { WriteJpegFile(*source, path); }), c.message(path));
}

const FailureCase kFailureCases[] = {
    // Noise compresses badly, so the disk fills while rows are still coming.
    {"FullDiskMidPicture", 1500, 1000, false, DevFull, StreamWriteError},
    {"TooWide", 65501, 1, true, InFolder, TooBig},
    {"TooHigh", 1, 65501, true, InFolder, TooBig},
    {"NoPixels", 0, 0, true, InFolder, Empty},
};

INSTANTIATE_TEST_SUITE_P(Cases, JpegFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

class JpegFaultTarget : public ::testing::TestWithParam<FaultTargetRow> {};

// A small picture reaches a full device only when the file ends.
TEST_P(JpegFaultTarget, RaisesTheUsersMessage)
{
    const FaultTarget target = GetParam().target;
    ScratchFolder folder;
    const FaultyPath faulty(target, folder, "p.jpg");
    if (!faulty.unavailable().empty())
        GTEST_SKIP() << faulty.unavailable();
    // Noise compresses badly, so this one is larger than the tiny file system.
    const Raster picture = OnTinyFileSystem(target) ? NoisyPicture(1500, 1000) : NoisyPicture(9, 7);
    EXPECT_EQ(faulty.MessageOfSave([&] { WriteJpegFile(RasterRows(picture), faulty.path()); }),
              PictureFaultMessage(target, faulty.path()));
}

INSTANTIATE_TEST_SUITE_P(Targets, JpegFaultTarget, ::testing::ValuesIn(kFaultTargets),
                         [](const auto &info) { return std::string(info.param.name); });

struct SurvivalCase {
    const char *name;
    int width;
    int height;
    int failingRow; // -1: the source never fails
    bool claimedOnly;
    const char *message;
};

void PrintTo(const SurvivalCase &c, std::ostream *out) { *out << c.name; }

class JpegFailedSave : public ::testing::TestWithParam<SurvivalCase> {};

TEST_P(JpegFailedSave, LeavesTheEarlierFileIntactAndNoTemporaryFile)
{
    const auto &c = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "p.jpg";
    Spit(path, "the count saved yesterday");
    const Raster picture = c.claimedOnly ? Raster() : NoisyPicture(c.width, c.height);
    std::unique_ptr<RowSource> source;
    if (c.claimedOnly)
        source = std::make_unique<ClaimedSize>(c.width, c.height);
    else
        source = std::make_unique<FailingRows>(picture, c.failingRow);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { WriteJpegFile(*source, path); }), c.message);
    EXPECT_EQ(Slurp(path), "the count saved yesterday");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.jpg"});
}

const std::string kTooBigMessage = TooBig({});

const SurvivalCase kSurvivalCases[] = {
    {"SourceFailsAtTheFirstRow", 300, 200, 0, false, "source failed"},
    // Noise compresses badly, so part of the file has reached the disk.
    {"SourceFailsLate", 1500, 1000, 900, false, "source failed"},
    {"SourceFailsAtTheLastRow", 300, 200, 199, false, "source failed"},
    {"TooBig", 65501, 1, -1, true, kTooBigMessage.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Cases, JpegFailedSave, ::testing::ValuesIn(kSurvivalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JpegFailedSave, LeavesNoFileWhereThereWasNone)
{
    ScratchFolder folder;
    const Raster picture = NoisyPicture(30, 100);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { WriteJpegFile(FailingRows(picture, 70), folder / "p.jpg"); }),
              "source failed");
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
