#include "render/compose_view.h"

#include "markers/drawn_markers.h"
#include "comparison/second_count.h"
#include "layers/scaled_frame.h"
#include "raster_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kWidth = 121;
constexpr int kHeight = 83;
constexpr Rgb kOutside{1, 2, 3};

const ViewScale kHalf = ViewScale::Level(-3);
const ViewScale kTwo = ViewScale::Level(3);
const ViewScale kFour = ViewScale::Level(6);

class ComposeViewTest : public ::testing::Test {
protected:
    ComposeViewTest() : layers(50)
    {
        // Fine detail in every channel, so any sampling fault shows.
        Raster photo(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                photo.SetPixel(x, y,
                               Rgb{std::uint8_t(x * 37 + y * 11), std::uint8_t((x ^ y) * 5), std::uint8_t(y * 3)});
        store.SetBounds(kWidth, kHeight);
        layers.SetPhoto(std::move(photo), 10);
    }

    // Grid, a mask with marks at its edges, and markers on every edge.
    void DressUp()
    {
        layers.SetGridShown(true);
        Raster mask(kWidth, kHeight, kWhite);
        for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 5}, {7, kHeight - 1}, {60, 40}})
            mask.FillRect(x - 1, y - 1, x + 2, y + 2, Rgb{0, 0, 255});
        layers.DrawMask(mask);
        for (auto [x, y] : {std::pair{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}, {60, 40}, {64, 44}})
            store.AddMarker(kMarkerClasses[store.MarkerCount() % 4], x, y);
    }

    Raster View(const ViewScale &scale, const IntRect &view)
    {
        Raster out(int(view.width()), int(view.height()));
        ComposeView(scene, scale, view, kOutside, out.Row(0), out.stride());
        return out;
    }
    // The whole scaled picture and a margin round it.
    static IntRect Around(const ViewScale &scale, int margin)
    {
        return {-margin, -margin, scale.ViewLength(kWidth) + margin, scale.ViewLength(kHeight) + margin};
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
};

class ComposeViewAtHundred : public ComposeViewTest, public ::testing::WithParamInterface<IntRect> {};

// Rows and columns cut anywhere, as a band of a saved file or a scrolled
// view: each rectangle is the same part of one larger composition.
TEST_P(ComposeViewAtHundred, IsTheCropOfTheWholeComposition)
{
    DressUp();
    const IntRect whole{-40, -40, 240, 220};
    const Raster all = View(ViewScale(), whole);
    const IntRect part = GetParam();
    const Raster view = View(ViewScale(), part);
    for (std::int64_t y = part.y0; y < part.y1; ++y)
        for (std::int64_t x = part.x0; x < part.x1; ++x)
            ASSERT_EQ(view.Pixel(int(x - part.x0), int(y - part.y0)), all.Pixel(int(x - whole.x0), int(y - whole.y0)))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(, ComposeViewAtHundred,
                         ::testing::Values(IntRect{-15, -12, kWidth + 15, kHeight + 12}, IntRect{0, 0, kWidth, kHeight},
                                           IntRect{50, 0, 73, 17},
                                           IntRect{kWidth - 9, kHeight - 9, kWidth + 11, kHeight + 3},
                                           IntRect{-30, 20, 2, 50}, IntRect{200, 200, 230, 210}, IntRect{3, 4, 4, 5}));

TEST_F(ComposeViewTest, AtHalfEachPixelIsTheMeanOfItsTwoByTwoBlock)
{
    const Raster view = View(kHalf, Around(kHalf, 0));
    const Raster &photo = layers.Photo();
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int py = 2 * y; py < std::min(2 * y + 2, kHeight); ++py)
                    for (int px = 2 * x; px < std::min(2 * x + 2, kWidth); ++px, ++count)
                        sum += photo.Row(py)[px * 3 + c];
                ASSERT_EQ(view.Row(y)[x * 3 + c], (2 * sum + count) / (2 * count)) << x << "," << y;
            }
        }
    }
}

// The pyramid level a reduced view averages from: at or just above the scale.
int LevelFor(const ViewScale &scale)
{
    int level = 0;
    while ((scale.units() << (level + 1)) <= ViewScale::kUnit)
        ++level;
    return level;
}

// How much of [from, to) lies in [a, b).
double Overlap(double from, double to, double a, double b)
{
    return std::max(0.0, std::min(to, b) - std::max(from, a));
}

// The exact area average over view pixel (x, y)'s footprint of a pyramid
// level, whose pixels cover 2^level photo pixels each, the last ones what
// is left of the photo.
double AreaMean(const LayerStack &layers, const ViewScale &scale, int x, int y, int channel)
{
    const int level = LevelFor(scale);
    const Raster &source = layers.PhotoLevel(level);
    const double side = 1 << level;
    const double s = scale.Factor();
    double sum = 0, area = 0;
    for (int py = 0; py < source.height(); ++py) {
        const double h = Overlap(y / s, (y + 1) / s, py * side, std::min((py + 1) * side, double(kHeight)));
        for (int px = 0; px < source.width() && h > 0; ++px) {
            const double w = Overlap(x / s, (x + 1) / s, px * side, std::min((px + 1) * side, double(kWidth)));
            sum += w * h * source.Row(py)[px * 3 + channel];
            area += w * h;
        }
    }
    return sum / area;
}

class ComposeViewReduced : public ComposeViewTest, public ::testing::WithParamInterface<ViewScale> {};

// Only the final rounding, and float's last bits, part the view from the
// exact average.
TEST_P(ComposeViewReduced, EachPixelIsTheAreaAverageOfThePyramidLevelUnderIt)
{
    const ViewScale scale = GetParam();
    const Raster view = View(scale, Around(scale, 0));
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(view.Row(y)[x * 3 + c], AreaMean(layers, scale, x, y, c), 0.501)
                    << x << "," << y << " channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ComposeViewReduced,
                         ::testing::Values(ViewScale::Level(-1), ViewScale::Level(-2),
                                           ViewScale::Fit(3 * kWidth, 3 * kHeight, kWidth, kHeight),
                                           ViewScale::Level(-5), ViewScale::Level(-9), ViewScale::Level(-10),
                                           ViewScale::Level(-17), ViewScale::Smallest()),
                         [](const auto &info) { return "Units" + std::to_string(info.param.units()); });

struct MagnifiedCase {
    const char *name;
    ViewScale scale;
    int factor;
};

class ComposeViewMagnified : public ComposeViewTest, public ::testing::WithParamInterface<MagnifiedCase> {};

TEST_P(ComposeViewMagnified, RepeatsEachPhotoAndStaticPixelAsABlock)
{
    Raster mask(kWidth, kHeight, kWhite);
    mask.SetPixel(30, 20, Rgb{9, 9, 9});
    layers.DrawMask(mask);
    const ViewScale scale = GetParam().scale;
    const int f = GetParam().factor;
    const Raster view = View(scale, Around(scale, 5));
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const int px = x - 5 >= 0 ? (x - 5) / f : -1, py = y - 5 >= 0 ? (y - 5) / f : -1;
            const Rgb expected = !layers.Photo().Contains(px, py) ? kOutside
                                 : px == 30 && py == 20           ? Rgb{9, 9, 9}
                                                                  : layers.Photo().Pixel(px, py);
            ASSERT_EQ(view.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ComposeViewMagnified,
                         ::testing::Values(MagnifiedCase{"Two", kTwo, 2}, MagnifiedCase{"Four", kFour, 4},
                                           MagnifiedCase{"Sixteen", ViewScale::Largest(), 16}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComposeViewTest, StaticLayerFollowsThePhotoBelowHundred)
{
    Raster mask(kWidth, kHeight, kWhite);
    mask.SetPixel(30, 20, Rgb{9, 9, 9});
    layers.DrawMask(mask);
    const Raster view = View(kHalf, Around(kHalf, 0));
    EXPECT_EQ(view.Pixel(15, 10), (Rgb{9, 9, 9}));
    EXPECT_NE(view.Pixel(16, 10), (Rgb{9, 9, 9}));
}

struct MarkerCase {
    const char *name;
    ViewScale scale;
    MarkerLook look = MarkerLook::Figures;
    ClassCue cue = ClassCue::Colours;
};

class ComposeViewMarkers : public ComposeViewTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ComposeViewMarkers, AreTheFigureOfTheDrawnSizeOnTheirDrawnBoxNewestOnTop)
{
    DressUp();
    const ViewScale scale = GetParam().scale;
    const MarkerLook look = GetParam().look;
    const ClassCue cue = GetParam().cue;
    scene.markerLook = look;
    scene.classCue = cue;
    const FigureShape shape = look == MarkerLook::Fine ? FigureShape::Dot : FigureShape::Disc;
    const IntRect whole = Around(scale, 40);
    const Raster view = View(scale, whole);
    const DrawnMarkers drawn(store, scale, look);
    for (int x = 0; x < view.width(); ++x) {
        for (int y = 0; y < view.height(); ++y) {
            const auto top = drawn.TopmostAt(x + whole.x0, y + whole.y0);
            if (!top)
                continue;
            const IntRect box = drawn.Box(store.At(*top));
            const MarkerFigure &figure =
                *figures.Get(std::int32_t(box.width()), store.At(*top).markerClass, shape, cue);
            const int fx = int(x + whole.x0 - box.x0), fy = int(y + whole.y0 - box.y0);
            // The figure's see-through corners may show an older marker.
            if (figure.Opaque(fx, fy)) {
                ASSERT_EQ(view.Pixel(x, y), figure.pixels().Pixel(fx, fy)) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ComposeViewMarkers,
                         ::testing::Values(MarkerCase{"Eighth", ViewScale::Level(-9)}, MarkerCase{"Half", kHalf},
                                           MarkerCase{"OneStepIn", ViewScale::Level(1)}, MarkerCase{"Four", kFour},
                                           MarkerCase{"FineEighth", ViewScale::Level(-9), MarkerLook::Fine},
                                           MarkerCase{"FineHundred", ViewScale(), MarkerLook::Fine},
                                           MarkerCase{"FineFour", kFour, MarkerLook::Fine},
                                           MarkerCase{"GlyphsHalf", kHalf, MarkerLook::Figures, ClassCue::Glyphs},
                                           MarkerCase{"GlyphsHundred", ViewScale(), MarkerLook::Figures,
                                                      ClassCue::Glyphs},
                                           MarkerCase{"GlyphsFour", kFour, MarkerLook::Figures, ClassCue::Glyphs},
                                           MarkerCase{"GlyphsFineFour", kFour, MarkerLook::Fine, ClassCue::Glyphs}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComposeViewTest, FarOutEveryMarkerStillShowsFivePixelsAcross)
{
    store.AddMarker(MarkerClass::R, 60, 40);
    const ViewScale smallest = ViewScale::Smallest();
    const Raster view = View(smallest, {-5, -5, 10, 10});
    // Centre (60, 40) lies in view pixel (0, 0); the box runs from -2 to 3.
    const MarkerFigure &five = *figures.Get(5, MarkerClass::R);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (five.Opaque(x, y)) {
                EXPECT_EQ(view.Pixel(x + 3, y + 3), five.pixels().Pixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(view.Pixel(8, 8), kOutside);
}

// A fine marker's dot is all that it draws: beside the dots the view is as
// without markers.
TEST_F(ComposeViewTest, FineMarkersDrawNothingBesideTheirDots)
{
    DressUp();
    scene.markerLook = MarkerLook::Fine;
    for (const ViewScale &scale : {ViewScale(), kFour}) {
        const IntRect whole = Around(scale, 10);
        const Raster fine = View(scale, whole);
        MarkerStore none;
        none.SetBounds(kWidth, kHeight);
        Raster bare(int(whole.width()), int(whole.height()));
        ComposeView(Scene{layers, none, figures}, scale, whole, kOutside, bare.Row(0), bare.stride());
        const DrawnMarkers drawn(store, scale, MarkerLook::Fine);
        int dotPixels = 0;
        for (int y = 0; y < fine.height(); ++y) {
            for (int x = 0; x < fine.width(); ++x) {
                if (drawn.TopmostAt(x + whole.x0, y + whole.y0)) {
                    ++dotPixels;
                    continue;
                }
                ASSERT_EQ(fine.Pixel(x, y), bare.Pixel(x, y)) << x << "," << y;
            }
        }
        // Six dots of 21 pixels, two of them overlapping at 100 %.
        EXPECT_LE(dotPixels, 6 * 21);
        EXPECT_GT(dotPixels, 4 * 21);
    }
}

// A second count's marks are drawn over the markers, each the figure of its
// class and shape in the scene's cue, the last on top.
TEST_F(ComposeViewTest, SecondCountMarksTakeTheScenesCue)
{
    store.AddMarker(MarkerClass::R, 30, 30);
    store.AddMarker(MarkerClass::B, 90, 60);
    // Paired with R, one only there of each class, and B only here.
    SecondCount second({{MarkerClass::R, 31, 30},
                        {MarkerClass::G, 60, 20},
                        {MarkerClass::B, 20, 60},
                        {MarkerClass::K, 60, 60},
                        {MarkerClass::R, 100, 20}});
    second.Match(store);
    scene.second = &second;
    for (const ClassCue cue : {ClassCue::Colours, ClassCue::Glyphs}) {
        scene.classCue = cue;
        for (const ViewScale &scale : {ViewScale(), kTwo}) {
            const IntRect whole = Around(scale, 20);
            const Raster view = View(scale, whole);
            const std::int64_t size = DrawnMarkers::DrawnSize(store.PointSize(), scale);
            std::vector<bool> covered(std::size_t(view.width()) * std::size_t(view.height()));
            int checked = 0;
            const auto &marks = second.Marks();
            ASSERT_EQ(marks.size(), 6u);
            for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
                const MarkerFigure &figure = *figures.Get(std::int32_t(size), mark->line.markerClass, mark->shape, cue);
                const std::int64_t left = scale.ToView(mark->line.x) - size / 2 - whole.x0;
                const std::int64_t top = scale.ToView(mark->line.y) - size / 2 - whole.y0;
                for (int fy = 0; fy < size; ++fy) {
                    for (int fx = 0; fx < size; ++fx) {
                        const std::size_t at =
                            std::size_t(top + fy) * std::size_t(view.width()) + std::size_t(left + fx);
                        if (!figure.Opaque(fx, fy) || covered[at])
                            continue;
                        covered[at] = true;
                        ++checked;
                        ASSERT_EQ(view.Pixel(int(left + fx), int(top + fy)), figure.pixels().Pixel(fx, fy))
                            << int(cue) << " " << fx << "," << fy;
                    }
                }
            }
            EXPECT_GT(checked, 6 * 20);
        }
    }
}

// Holding the marks back leaves the photo, the grid and the frame, as if
// there were no static markers, no markers and no second count.
TEST_F(ComposeViewTest, HiddenMarksLeaveThePhotoTheGridAndTheFrame)
{
    DressUp();
    layers.Frame().SetShown(true);
    SecondCount second({{MarkerClass::R, 30, 30}, {MarkerClass::G, 60, 42}});
    second.Match(store);
    scene.second = &second;
    const std::vector<ViewScale> scales{ViewScale(), kHalf, kFour};
    std::vector<Raster> hidden;
    for (const MarkerLook look : {MarkerLook::Figures, MarkerLook::Fine}) {
        scene.markerLook = look;
        for (const ViewScale &scale : scales) {
            const Raster shown = View(scale, Around(scale, 30));
            scene.marksHidden = true;
            hidden.push_back(View(scale, Around(scale, 30)));
            scene.marksHidden = false;
            bool differs = false;
            for (int y = 0; y < shown.height(); ++y)
                differs = differs || std::memcmp(shown.Row(y), hidden.back().Row(y), std::size_t(shown.width()) * 3);
            EXPECT_TRUE(differs);
        }
    }
    layers.ClearStatic();
    store.ClearMarkers();
    scene.second = nullptr;
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        const ViewScale &scale = scales[i % scales.size()];
        ExpectSamePixels(hidden[i], View(scale, Around(scale, 30)));
    }
}

TEST_F(ComposeViewTest, MakesNoPyramidAtHundredOrAboveHalf)
{
    View(ViewScale(), Around(ViewScale(), 0));
    View(ViewScale::Level(-1), Around(ViewScale::Level(-1), 0));
    View(kFour, {0, 0, 50, 50});
    EXPECT_EQ(layers.PyramidBytes(), 0u);
    View(kHalf, Around(kHalf, 0));
    EXPECT_GT(layers.PyramidBytes(), 0u);
}

TEST_F(ComposeViewTest, InvertedPhotoShowsInvertedBelowHundred)
{
    const Raster before = View(kHalf, Around(kHalf, 0));
    layers.InvertPhoto();
    ExpectInverted(View(kHalf, Around(kHalf, 0)), before);
    layers.InvertPhoto();
    ExpectSamePixels(View(kHalf, Around(kHalf, 0)), before);
}

TEST_F(ComposeViewTest, GridLinesStayOnePixelWideWhenMagnified)
{
    layers.SetGridShown(true);
    const Raster view = View(kFour, {0, 0, 100, 100});
    // Spacing 10: the row at picture y = 10 is view row 40 only.
    EXPECT_EQ(view.Pixel(42, 40), kBlack);
    EXPECT_EQ(view.Pixel(43, 40), kWhite);
    EXPECT_EQ(view.Pixel(43, 41), layers.Photo().Pixel(10, 10));
}

// The frame lies over the grid, in its fields, only while the grid shows,
// and never on the mask.
TEST_F(ComposeViewTest, CountingFrameIsDrawnOverTheGridOnlyWithIt)
{
    layers.Frame().SetShown(true);
    const IntRect whole = Around(ViewScale(), 0);
    const Raster bare = View(ViewScale(), whole);
    layers.Frame().SetShown(false);
    ExpectSamePixels(bare, View(ViewScale(), whole));

    layers.SetGridShown(true);
    const Raster grid = View(ViewScale(), whole);
    layers.Frame().SetShown(true);
    const Raster framed = View(ViewScale(), whole);
    const CountingFrame frame = layers.Frame().FrameFor(10);
    Raster expected = grid;
    const ScaledFrame scaled(frame, kWidth, kHeight, ViewScale(), 0, kWidth);
    for (int y = 0; y < kHeight; ++y)
        scaled.DrawRow(y, expected.Row(y));
    ExpectSamePixels(framed, expected);
    // Spacing 10, side 5: the field at (0, 0) has its left edge at x = 2,
    // solid, and its top edge at y = 2, dashed.
    EXPECT_EQ(framed.Pixel(2, 1), kBlack);
    EXPECT_EQ(framed.Pixel(3, 2), kBlack);
    EXPECT_EQ(framed.Pixel(4, 2), kWhite);

    Raster mask(kWidth, kHeight);
    ComposeView(scene, ViewScale(), whole, kOutside, mask.Row(0), mask.stride(), Composition::Mask);
    EXPECT_EQ(mask.Pixel(2, 1), kWhite);
}

} // namespace
