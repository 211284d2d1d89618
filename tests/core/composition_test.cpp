#include "render/composed_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using namespace tallyra;

namespace {

class CompositionTest : public ::testing::Test {
protected:
    CompositionTest() : layers(50)
    {
        Raster photo(120, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                photo.SetPixel(x, y, Rgb{std::uint8_t(x * 2), std::uint8_t(y * 3), 128});
        photo.SetPixel(5, 5, kGrey);
        store.SetBounds(120, 80);
        layers.SetPhoto(std::move(photo), 10);
    }

    Raster Compose(Composition what, int x0, int y0, int x1, int y1, Rgb outside = Rgb{1, 2, 3})
    {
        Raster out(x1 - x0, y1 - y0);
        ComposeView(scene, ViewScale(), IntRect{x0, y0, x1, y1}, outside, out.Row(0), out.stride(), what);
        return out;
    }
    Raster Saved(Composition what)
    {
        const ComposedPicture picture(scene, what);
        Raster out(picture.width(), picture.height());
        // Bands of uneven height, as a writer may ask for them.
        for (int y = 0; y < picture.height(); y += 7)
            picture.ReadRows(y, std::min(7, picture.height() - y), out.Row(y), out.stride());
        return out;
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
};

TEST_F(CompositionTest, PhotoAloneComesBackUnchanged)
{
    const Raster saved = Saved(Composition::Picture);
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(0, std::memcmp(saved.Row(y), layers.Photo().Row(y), 120 * 3));
}

TEST_F(CompositionTest, GridDotsGoInOnlyWhileShownAndGreyPhotoPixelsStay)
{
    EXPECT_EQ(Saved(Composition::Picture).Pixel(20, 0), layers.Photo().Pixel(20, 0));
    layers.SetGridShown(true);
    const Raster saved = Saved(Composition::Picture);
    EXPECT_EQ(saved.Pixel(20, 0), kBlack);
    EXPECT_EQ(saved.Pixel(21, 0), kWhite);
    EXPECT_EQ(saved.Pixel(10, 11), kWhite);
    EXPECT_EQ(saved.Pixel(11, 11), layers.Photo().Pixel(11, 11));
    EXPECT_EQ(saved.Pixel(5, 5), kGrey);
}

TEST_F(CompositionTest, GridOfTheLargestTypedSpacingInAViewScrolledRight)
{
    layers.SetGridShown(true);
    layers.Grid().ApplyEditedSpacing(INT_MAX);
    constexpr int kScrolled = 5;
    const Raster view = Compose(Composition::Picture, kScrolled, 0, 120, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = kScrolled; x < 120; ++x) {
            const Rgb expected = y == 0 ? (x % 2 == 0 ? kBlack : kWhite) : layers.Photo().Pixel(x, y);
            ASSERT_EQ(view.Pixel(x - kScrolled, y), expected) << x << "," << y;
        }
}

TEST_F(CompositionTest, StaticLayerShowsAllButExactWhiteAndMasksAccumulate)
{
    Raster first(200, 200, kWhite);
    first.SetPixel(3, 4, Rgb{254, 255, 255});
    first.SetPixel(100, 50, Rgb{0, 0, 255});
    Raster second(10, 10, kWhite);
    second.SetPixel(1, 1, kBlack);
    layers.DrawMask(first);
    layers.DrawMask(second);
    const Raster saved = Saved(Composition::Picture);
    EXPECT_EQ(saved.Pixel(3, 4), (Rgb{254, 255, 255}));
    EXPECT_EQ(saved.Pixel(100, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(saved.Pixel(1, 1), kBlack);
    EXPECT_EQ(saved.Pixel(2, 2), layers.Photo().Pixel(2, 2));
    const Raster mask = Saved(Composition::Mask);
    EXPECT_EQ(mask.Pixel(100, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(mask.Pixel(2, 2), kWhite);
    layers.ClearStatic();
    EXPECT_EQ(Saved(Composition::Picture).Pixel(100, 50), layers.Photo().Pixel(100, 50));
}

TEST_F(CompositionTest, MarkersMatchTheirFigureAndNewerCoverOlder)
{
    store.AddMarker(MarkerClass::R, 30, 30);
    store.AddMarker(MarkerClass::B, 40, 30);
    const Raster saved = Saved(Composition::Picture);
    const MarkerFigure &blue = *figures.Get(20, MarkerClass::B);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (blue.Opaque(x, y)) {
                ASSERT_EQ(saved.Pixel(30 + x, 20 + y), blue.pixels().Pixel(x, y));
            }
    EXPECT_EQ(saved.Pixel(25, 30), ClassColor(MarkerClass::R));
    EXPECT_EQ(saved.Pixel(20, 20), layers.Photo().Pixel(20, 20)); // see-through corner
}

TEST_F(CompositionTest, ViewRegionsShowTheSavedPixelsAndMarkersPastTheEdge)
{
    store.AddMarker(MarkerClass::G, 0, 40);   // sticks out to the left
    store.AddMarker(MarkerClass::K, 120, 80); // out past the far corner
    store.AddMarker(MarkerClass::R, 60, 10);
    layers.SetGridShown(true);
    const Raster saved = Saved(Composition::Picture);
    const Raster view = Compose(Composition::Picture, -15, -5, 135, 95);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(view.Pixel(x + 15, y + 5), saved.Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(view.Pixel(15 - 9 + 9, 5 + 40), saved.Pixel(0, 40));
    EXPECT_EQ(view.Pixel(15 - 9, 5 + 40), kBlack);          // ring of G, off the picture
    EXPECT_EQ(view.Pixel(15 - 12, 5 + 40), (Rgb{1, 2, 3})); // past the ring: background
    EXPECT_EQ(view.Pixel(15 + 125, 5 + 80), kBlack);        // K disc off the corner
    const Raster part = Compose(Composition::Picture, 50, 0, 73, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(part.Pixel(x, y), saved.Pixel(50 + x, y));
}

TEST_F(CompositionTest, MaskIsWhiteWithMarkersAndNoPhotoOrGrid)
{
    layers.SetGridShown(true);
    store.AddMarker(MarkerClass::R, 60, 40);
    const Raster mask = Saved(Composition::Mask);
    EXPECT_EQ(mask.Pixel(0, 0), kWhite);
    EXPECT_EQ(mask.Pixel(60, 40), ClassColor(MarkerClass::R));
    EXPECT_EQ(mask.Pixel(50, 40), kBlack);
}

TEST_F(CompositionTest, InvertTwiceRestoresEveryByte)
{
    const Raster before = layers.Photo();
    layers.InvertPhoto();
    EXPECT_EQ(layers.Photo().Pixel(10, 10), (Rgb{235, 225, 127}));
    layers.InvertPhoto();
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(0, std::memcmp(before.Row(y), layers.Photo().Row(y), 120 * 3));
}

TEST_F(CompositionTest, InvalidMarkerSizesDrawNothing)
{
    store.AddMarker(MarkerClass::R, 60, 40);
    store.ResizeAll(0);
    const Raster saved = Saved(Composition::Picture);
    EXPECT_EQ(saved.Pixel(60, 40), layers.Photo().Pixel(60, 40));
}

} // namespace
