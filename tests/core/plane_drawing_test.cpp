// Only the plane shown's markers are drawn and hit; the others' can be
// drawn under them as faint figures, which no click reaches.
#include "markers/drawn_markers.h"
#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "layers/layer_stack.h"
#include "render/compose_view.h"

#include <gtest/gtest.h>

using namespace tallyra;

namespace {

constexpr Rgb kPhoto{200, 200, 190};

// Marker indices follow the order of adding: 0 is the R on plane {0, 0}, 1 and 2 are the B and G
// on {2, 1}. Markers 0 and 1 share the place (30, 30), so what is hit or seen there depends on the
// plane alone.
class PlaneDrawing : public ::testing::Test {
protected:
    PlaneDrawing() : layers(50)
    {
        layers.SetPhoto(Raster(100, 80, kPhoto), 10);
        store.SetBounds(100, 80);
        store.SetPlanes(4, 2);
        store.AddMarker(MarkerClass::R, 30, 30, {0, 0});
        store.AddMarker(MarkerClass::B, 30, 30, {2, 1});
        store.AddMarker(MarkerClass::G, 60, 40, {2, 1});
    }

    // Renders the whole picture at the default scale, where a view pixel has the coordinates of
    // its picture pixel, so the tests can read markers at their own places.
    Raster Composed(MarkerPlane plane, bool everyPlane)
    {
        Scene scene{layers, store, figures};
        scene.plane = plane;
        scene.everyPlane = everyPlane;
        Raster out(100, 80);
        ComposeView(scene, ViewScale(), {0, 0, 100, 80}, kWhite, out.Row(0), out.stride());
        return out;
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
};

TEST_F(PlaneDrawing, HitsOnlyThePlanesMarkers)
{
    const ViewScale scale;
    EXPECT_EQ(DrawnMarkers(store, scale, MarkerLook::Figures, {0, 0}).TopmostAt(30, 30), 0U);
    // The result is the index in the whole store, not a count within the plane: B comes first on
    // its plane but gives 1.
    EXPECT_EQ(DrawnMarkers(store, scale, MarkerLook::Figures, {2, 1}).TopmostAt(30, 30), 1U);
    EXPECT_EQ(DrawnMarkers(store, scale, MarkerLook::Figures, {1, 0}).TopmostAt(30, 30), std::nullopt);
    EXPECT_EQ(DrawnMarkers(store, scale, MarkerLook::Fine, {2, 1}).Within({0, 0, 100, 80}),
              (std::vector<std::size_t>{1, 2}));
    // The complement of Within: marker 0 is the only one not on plane {2, 1}.
    std::vector<std::size_t> elsewhere;
    DrawnMarkers(store, scale, MarkerLook::Figures, {2, 1})
        .ForEachElsewhere({0, 0, 100, 80}, [&](std::size_t index, const IntRect &) { elsewhere.push_back(index); });
    EXPECT_EQ(elsewhere, std::vector<std::size_t>{0});
}

TEST_F(PlaneDrawing, DrawsThePlanesMarkersAndTheOthersFaintUnderThem)
{
    const Raster first = Composed({0, 0}, false);
    EXPECT_EQ(first.Pixel(30, 30), ClassColor(MarkerClass::R));
    EXPECT_EQ(first.Pixel(60, 40), kPhoto);
    const Raster third = Composed({2, 1}, false);
    EXPECT_EQ(third.Pixel(30, 30), ClassColor(MarkerClass::B));
    EXPECT_EQ(third.Pixel(60, 40), ClassColor(MarkerClass::G));
    // With every plane, the first plane's G lies faint, every other pixel.
    const Raster every = Composed({0, 0}, true);
    EXPECT_EQ(every.Pixel(30, 30), ClassColor(MarkerClass::R));
    // Which chessboard colour falls on (60, 40) is left open. The test only demands that the
    // pixels to its right and below are the opposite: if this one is G, both show the photo.
    const bool onFirst = every.Pixel(60, 40) == ClassColor(MarkerClass::G);
    EXPECT_EQ(every.Pixel(61, 40) == ClassColor(MarkerClass::G), !onFirst);
    EXPECT_EQ(every.Pixel(61, 40) == kPhoto, onFirst);
    EXPECT_EQ(every.Pixel(60, 41) == kPhoto, onFirst);
}

// Every other pixel of the circle, as on a chessboard, in the class colour.
TEST(FaintFigure, IsEveryOtherPixelOfTheCircle)
{
    for (const std::int32_t size : {5, 8, 20, 21}) {
        const MarkerFigure faint(size, MarkerClass::K, FigureShape::Faint);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Adding the size settles which half of the chessboard is kept. At size 5 the
                // centre pixel (2, 2) sums to 9, odd, and is drawn; at size 8, (4, 4) sums to 16
                // and is left out, while (3, 4) sums to 15 and is drawn.
                const bool expected = MarkerFigure::InCircle(size, x, y) && (x + y + size) % 2 == 1;
                EXPECT_EQ(faint.Opaque(x, y), expected) << size << ": " << x << ", " << y;
                // The colour counts only where the figure is opaque; what the other pixels hold is
                // not checked.
                if (expected) {
                    EXPECT_EQ(faint.pixels().Pixel(x, y), ClassColor(MarkerClass::K));
                }
            }
    }
}

} // namespace
