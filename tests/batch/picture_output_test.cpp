#include "picture_files/bmp_reader.h"
#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "layers/picture_commands.h"
#include "render/composed_picture.h"
#include "export/save_commands.h"
#include "batch_support.h"
#include "core/raster_compare.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// What the user would have done in the program before saving.
struct State {
    const char *image;
    const std::vector<PlacedMarker> *markers = nullptr;
    bool staticMask = false;
    std::optional<int> grid = std::nullopt;
    int size = 20;
    bool invert = false;
    ClassCue cue = ClassCue::Colours;
};

struct Probe {
    int x;
    int y;
    Rgb color;
};

struct PictureCase {
    const char *name;
    std::vector<std::string> args;
    const char *output;
    Composition composition;
    State state;
    // Pixels of a BMP output checked on their own, so that a state the test
    // builds wrongly cannot hide a fault.
    std::vector<Probe> probes = {};
    bool keepsPhoto = false;
};

void PrintTo(const PictureCase &c, std::ostream *out) { *out << c.name; }

Rgb Inverted(Rgb c) { return {std::uint8_t(255 - c.r), std::uint8_t(255 - c.g), std::uint8_t(255 - c.b)}; }

bool IsBmpName(const std::string &name)
{
    const std::string tail = name.substr(name.size() - 4);
    return tail == ".bmp" || tail == ".Bmp" || tail == ".BMP";
}

class PictureOutputs : public BatchRun, public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override { WriteFixtures(folder_); }
};

TEST_P(PictureOutputs, MatchTheProgramsSaveOfTheSameState)
{
    const auto &c = GetParam();
    LayerStack layers(50);
    MarkerStore store;
    MarkerFigureCache figures;
    OpenPicture(folder_ / c.state.image, c.state.grid.value_or(50), layers, store);
    if (c.state.staticMask)
        OpenMask(folder_ / "static.bmp", layers);
    store.ResizeAll(c.state.size);
    if (c.state.markers) {
        for (const PlacedMarker &m : *c.state.markers)
            store.AddMarker(m.markerClass, m.x, m.y);
    }
    layers.SetGridShown(c.state.grid.has_value());
    if (c.state.invert)
        layers.InvertPhoto();
    Scene scene{layers, store, figures};
    scene.classCue = c.state.cue;
    const std::string reference = captures_ / c.output;
    if (c.composition == Composition::Picture)
        SaveImage(scene, reference);
    else
        SaveMask(scene, reference);

    const Outcome outcome = Batch(c.args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    const std::string written = Slurp(folder_ / c.output);
    EXPECT_TRUE(written == Slurp(reference)) << "the file differs from the program's save";

    if (!IsBmpName(c.output)) {
        ASSERT_GE(written.size(), 3u);
        EXPECT_EQ(written.substr(0, 3), "\xFF\xD8\xFF");
        return;
    }
    const Raster pixels = ReadBmpFile(folder_ / c.output).pixels;
    Raster composed(layers.width(), layers.height());
    ComposedPicture(scene, c.composition).ReadRows(0, composed.height(), composed.Row(0), composed.stride());
    ASSERT_NO_FATAL_FAILURE(ExpectSamePixels(pixels, composed));
    for (const Probe &p : c.probes)
        EXPECT_EQ(pixels.Pixel(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
    if (c.keepsPhoto) {
        const Raster photo = Photo();
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                ASSERT_EQ(pixels.Pixel(x, y), photo.Pixel(x, y)) << "at " << x << ", " << y;
    }
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kVermillion = GlyphColor(MarkerClass::R);
constexpr Rgb kYellow = GlyphColor(MarkerClass::G);
constexpr Rgb kSkyBlue = GlyphColor(MarkerClass::B);

const PictureCase kPictureCases[] = {
    {"RenderMarkers",
     {"render", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "out.bmp"},
     "out.bmp",
     Composition::Picture,
     {"photo.bmp", &kMarks},
     // The last marker, at (100, -5), is clamped to (48, 0).
     {{10, 10, kRed},
      {34, 12, kGreen},
      {20, 26, kBlue},
      {38, 28, kBlack},
      {47, 35, kRed},
      {46, 1, kGreen},
      {2, 34, PhotoAt(2, 34)}}},
    {"RenderGlyphs",
     {"render", "--image", "photo.bmp", "--markers", "marks.txt", "--glyphs", "-o", "out.bmp"},
     "out.bmp",
     Composition::Picture,
     {"photo.bmp", &kMarks, false, std::nullopt, 20, false, ClassCue::Glyphs},
     // Centres in the glyph colours; R a circle, clear at its box's corner;
     // G a square, black at its box's corner but one and clear at the
     // corner; B a diamond, black at its tip and clear towards the corner;
     // K a triangle, clear where the circle's edge would be.
     {{10, 10, kVermillion},
      {0, 10, kBlack},
      {1, 1, PhotoAt(1, 1)},
      {34, 12, kYellow},
      {25, 3, kBlack},
      {24, 2, PhotoAt(24, 2)},
      {20, 26, kSkyBlue},
      {20, 16, kBlack},
      {26, 32, PhotoAt(26, 32)},
      {38, 28, kBlack},
      {32, 25, PhotoAt(32, 25)},
      {46, 1, kYellow}}},
    {"RenderGlyphsEveryOption",
     {"render", "--image", "photo.bmp", "--markers", "one.txt", "--mask", "static.bmp", "--grid", "7", "--size", "30",
      "--invert", "--glyphs", "-o", "out.bmp"},
     "out.bmp",
     Composition::Picture,
     {"photo.bmp", &kOneMark, true, 7, 30, true, ClassCue::Glyphs},
     {{20, 18, kVermillion}, {32, 18, kVermillion}, {7, 8, kBlack}, {5, 25, kStaticColor}}},
    {"RenderGlyphsJpeg",
     {"render", "--image", "photo.bmp", "--markers", "marks.txt", "--glyphs", "-o", "out.jpg"},
     "out.jpg",
     Composition::Picture,
     {"photo.bmp", &kMarks, false, std::nullopt, 20, false, ClassCue::Glyphs}},
    {"RenderUpperCaseBmpName",
     {"render", "--markers", "marks.txt", "--image", "photo.bmp", "--output", "OUT.Bmp"},
     "OUT.Bmp",
     Composition::Picture,
     {"photo.bmp", &kMarks},
     {{10, 10, kRed}}},
    {"RenderEveryOption",
     {"render", "--image", "photo.bmp", "--markers", "one.txt", "--mask", "static.bmp", "--grid", "7", "--size", "30",
      "--invert", "-o", "out.bmp"},
     "out.bmp",
     Composition::Picture,
     {"photo.bmp", &kOneMark, true, 7, 30, true},
     // (32, 18) lies in the marker only at size 30; grid dots at multiples of 7.
     {{32, 18, kRed},
      {14, 2, kBlack},
      {7, 7, kWhite},
      {7, 8, kBlack},
      {15, 2, Inverted(PhotoAt(15, 2))},
      {5, 25, kStaticColor}}},
    {"RenderFromJpeg",
     {"render", "--image", "photo.jpg", "--markers", "marks.txt", "-o", "out.bmp"},
     "out.bmp",
     Composition::Picture,
     {"photo.jpg", &kMarks},
     {{10, 10, kRed}}},
    {"RenderJpeg",
     {"render", "--image", "photo.bmp", "--markers", "marks.txt", "--grid", "5", "-o", "out.jpg"},
     "out.jpg",
     Composition::Picture,
     {"photo.bmp", &kMarks, false, 5}},
    {"RenderOtherNameGetsJpeg",
     {"render", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "out.png"},
     "out.png",
     Composition::Picture,
     {"photo.bmp", &kMarks}},
    {"Mask",
     {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "mask.bmp"},
     "mask.bmp",
     Composition::Mask,
     {"photo.bmp", &kMarks},
     {{10, 10, kRed}, {38, 28, kBlack}, {2, 34, kWhite}}},
    {"MaskCarriesStaticMarkers",
     {"mask", "--image", "photo.jpg", "--markers", "one.txt", "--mask", "static.bmp", "--size", "8", "-o", "MASK.BMP"},
     "MASK.BMP",
     Composition::Mask,
     {"photo.jpg", &kOneMark, true, std::nullopt, 8},
     {{5, 25, kStaticColor}, {20, 18, kRed}, {25, 18, kWhite}}},
    {"ConvertBitmap", {"convert", "photo.bmp", "copy.bmp"}, "copy.bmp", Composition::Picture, {"photo.bmp"}, {}, true},
    {"ConvertJpegToBitmap", {"convert", "photo.jpg", "out.bmp"}, "out.bmp", Composition::Picture, {"photo.jpg"}},
    {"ConvertBitmapToJpeg", {"convert", "photo.bmp", "out.jpeg"}, "out.jpeg", Composition::Picture, {"photo.bmp"}},
};

INSTANTIATE_TEST_SUITE_P(Batch, PictureOutputs, ::testing::ValuesIn(kPictureCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
