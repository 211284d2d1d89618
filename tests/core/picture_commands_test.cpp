#include "layers/picture_commands.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "picture_files/bmp_reader.h"
#include "export/save_commands.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ExtensionCase {
    const char *path;
    const char *extension;
};

class UpperExtensionTable : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(UpperExtensionTable, TakesTheLastDotOfTheFileName)
{
    EXPECT_EQ(UpperExtension(GetParam().path), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Names, UpperExtensionTable,
                         ::testing::Values(ExtensionCase{"photo.bmp", ".BMP"}, ExtensionCase{"photo.Bmp", ".BMP"},
                                           ExtensionCase{"/a/photo.jpeg", ".JPEG"},
                                           ExtensionCase{"/home/user/scans.old/photo", ""},
                                           ExtensionCase{"photo.", "."}, ExtensionCase{"photo", ""},
                                           ExtensionCase{"a.tar.bmp", ".BMP"},
                                           ExtensionCase{"caf\xc3\xa9.b\xc3\xa9", ".B\xc3\xa9"}));

class PictureCommands : public ::testing::Test {
protected:
    std::string Path(const char *name) const { return dir / name; }

    // A small picture saved as a 24-bit BMP by the program's own writer.
    std::string WritePicture(const char *name, int w, int h)
    {
        Raster r(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.SetPixel(x, y, Rgb{std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t(x + y)});
        LayerStack source(50);
        source.SetPhoto(std::move(r), 0);
        MarkerStore none;
        MarkerFigureCache figures;
        SaveImage(Scene{source, none, figures}, Path(name));
        return Path(name);
    }

    ScratchFolder dir;
    LayerStack layers{50};
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
};

TEST_F(PictureCommands, OpeningFitsEveryLayerAndEmptiesTheStore)
{
    const auto path = WritePicture("small.BMP", 300, 200);
    store.SetBounds(705, 385);
    store.AddMarker(MarkerClass::R, 5, 5);
    Raster mask(10, 10, kBlack);
    layers.DrawMask(mask);
    OpenPicture(path, 50, layers, store);
    EXPECT_EQ(layers.width(), 300);
    EXPECT_EQ(layers.Grid().height(), 200);
    EXPECT_EQ(layers.StaticLayer(), nullptr);
    EXPECT_EQ(store.MarkerCount(), 0);
    EXPECT_EQ(layers.Photo().Pixel(10, 20), (Rgb{70, 100, 30}));
    store.AddMarker(MarkerClass::G, 900, 900);
    EXPECT_EQ(store.At(0).CentreX(), 300);
}

TEST_F(PictureCommands, FailedOpenChangesNothing)
{
    dir.Write("fake.bmp", "\xff\xd8 not a bitmap");
    dir.Write("fake.jpg", "BM not a jpeg at all");
    store.SetBounds(705, 385);
    store.AddMarker(MarkerClass::K, 5, 5);
    layers.InvertPhoto();
    EXPECT_EQ(MessageOf([&] { OpenPicture(Path("fake.bmp"), 50, layers, store); }), "Bitmap image is not valid");
    EXPECT_EQ(MessageOf([&] { OpenPicture(Path("fake.jpg"), 50, layers, store); }).rfind("JPEG error #", 0), 0u);
    EXPECT_EQ(MessageOf([&] { OpenPicture(Path("missing.bmp"), 50, layers, store); }),
              "Cannot open file " + Path("missing.bmp"));
    EXPECT_EQ(store.MarkerCount(), 1);
    EXPECT_EQ(layers.width(), 705);
    EXPECT_EQ(layers.Photo().Pixel(0, 0), kBlack);
}

TEST_F(PictureCommands, EmptyBitmapIsRefused)
{
    dir.Write("empty.bmp", "");
    EXPECT_EQ(MessageOf([&] { OpenPicture(Path("empty.bmp"), 50, layers, store); }), "Bitmap image is not valid");
    EXPECT_EQ(layers.width(), 705);
}

TEST_F(PictureCommands, SavedBitmapReadsBackAsTheComposition)
{
    OpenPicture(WritePicture("photo.bmp", 64, 48), 8, layers, store);
    layers.SetGridShown(true);
    store.SetBounds(64, 48);
    store.AddMarker(MarkerClass::B, 60, 2);
    SaveImage(scene, Path("out.Bmp"));
    const Raster back = ReadBmpFile(Path("out.Bmp")).pixels;
    Raster expected(64, 48);
    ComposedPicture(scene, Composition::Picture).ReadRows(0, 48, expected.Row(0), expected.stride());
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(0, std::memcmp(back.Row(y), expected.Row(y), 64 * 3)) << y;
}

TEST_F(PictureCommands, NamesNotEndingInBmpGetJpegData)
{
    for (const char *name : {"a.jpg", "a.png", "a.", "a"}) {
        SaveImage(scene, Path(name));
        EXPECT_EQ(Slurp(Path(name)).substr(0, 2), "\xff\xd8") << name;
    }
}

TEST_F(PictureCommands, SavedMaskOpensBackAsTheSameMarkers)
{
    OpenPicture(WritePicture("photo.bmp", 80, 60), 50, layers, store);
    store.AddMarker(MarkerClass::R, 20, 20);
    store.AddMarker(MarkerClass::K, 79, 59);
    Raster earlier(80, 60, kWhite);
    earlier.SetPixel(40, 40, Rgb{0, 128, 0});
    layers.DrawMask(earlier);
    SaveMask(scene, Path("mask.bmp"));
    Raster withMarkers(80, 60);
    ComposedPicture(scene, Composition::Picture).ReadRows(0, 60, withMarkers.Row(0), withMarkers.stride());

    OpenPicture(Path("photo.bmp"), 50, layers, store);
    EXPECT_FALSE(OpenMask(Path("mask.png"), layers));
    ASSERT_TRUE(OpenMask(Path("mask.bmp"), layers));
    Raster reopened(80, 60);
    ComposedPicture(scene, Composition::Picture).ReadRows(0, 60, reopened.Row(0), reopened.stride());
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(0, std::memcmp(reopened.Row(y), withMarkers.Row(y), 80 * 3)) << y;
}

TEST_F(PictureCommands, MaskBeforeAnyPictureIsWhiteAtStartUpSize)
{
    store.SetBounds(705, 385);
    store.AddMarker(MarkerClass::G, 100, 100);
    SaveMask(scene, Path("start.bmp"));
    const Raster back = ReadBmpFile(Path("start.bmp")).pixels;
    EXPECT_EQ(back.width(), 705);
    EXPECT_EQ(back.height(), 385);
    EXPECT_EQ(back.Pixel(0, 0), kWhite);
    EXPECT_EQ(back.Pixel(100, 100), ClassColor(MarkerClass::G));
}

} // namespace
