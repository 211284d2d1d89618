#include "base/raster.h"

#include "layers/layer_stack.h"

#include <gtest/gtest.h>

using namespace tallyra;

namespace {

Raster Numbered(int w, int h)
{
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), 7});
    return r;
}

struct ResizeCase {
    const char *name;
    int width, height;
};

class RasterResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(RasterResize, KeepsOldPixelsAndFillsAddedArea)
{
    Raster r = Numbered(10, 8);
    r.Resize(GetParam().width, GetParam().height, kGrey);
    ASSERT_EQ(r.width(), GetParam().width);
    ASSERT_EQ(r.height(), GetParam().height);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const Rgb expected = (x < 10 && y < 8) ? Rgb{std::uint8_t(x), std::uint8_t(y), 7} : kGrey;
            ASSERT_EQ(r.Pixel(x, y), expected);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, RasterResize,
                         ::testing::Values(ResizeCase{"Grow", 13, 11}, ResizeCase{"Shrink", 4, 3},
                                           ResizeCase{"Equal", 10, 8}, ResizeCase{"WiderButShorter", 15, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

struct KeyedCase {
    const char *name;
    int x, y;
};

class DrawKeyedPlacement : public ::testing::TestWithParam<KeyedCase> {};

TEST_P(DrawKeyedPlacement, CopiesAllButTheExactKeyAndClips)
{
    Raster destination(6, 5, Rgb{9, 9, 9});
    Raster source(4, 3, kWhite);
    source.SetPixel(0, 0, kBlack);
    source.SetPixel(1, 0, Rgb{254, 255, 255});
    source.SetPixel(3, 2, Rgb{10, 20, 30});
    const auto [x, y] = std::pair{GetParam().x, GetParam().y};
    DrawKeyed(destination, x, y, source, kWhite);
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = 0; dx < 6; ++dx) {
            const int sx = dx - x, sy = dy - y;
            Rgb expected{9, 9, 9};
            if (source.Contains(sx, sy) && source.Pixel(sx, sy) != kWhite)
                expected = source.Pixel(sx, sy);
            ASSERT_EQ(destination.Pixel(dx, dy), expected) << dx << "," << dy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawKeyedPlacement,
                         ::testing::Values(KeyedCase{"Origin", 0, 0}, KeyedCase{"Inside", 1, 2},
                                           KeyedCase{"OverRightAndBottom", 4, 3}, KeyedCase{"OverTopLeft", -1, -2},
                                           KeyedCase{"Outside", 40, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Raster, LinesExcludeTheirEndPoint)
{
    Raster r(5, 5, kWhite);
    r.DrawHLine(1, 4, 2, kBlack);
    r.DrawVLine(0, 0, 2, kBlack);
    EXPECT_EQ(r.Pixel(1, 2), kBlack);
    EXPECT_EQ(r.Pixel(3, 2), kBlack);
    EXPECT_EQ(r.Pixel(4, 2), kWhite);
    EXPECT_EQ(r.Pixel(0, 1), kBlack);
    EXPECT_EQ(r.Pixel(0, 2), kWhite);
}

TEST(LayerStack, StartsWhiteAtStartUpSizeWithoutStaticPixels)
{
    LayerStack layers(50);
    EXPECT_EQ(layers.width(), 705);
    EXPECT_EQ(layers.height(), 385);
    EXPECT_EQ(layers.Photo().Pixel(704, 384), kWhite);
    EXPECT_EQ(layers.StaticLayer(), nullptr);
    EXPECT_EQ(layers.PhotoPixel(-4, 87), kWhite);
    layers.InvertPhoto();
    EXPECT_EQ(layers.Photo().Pixel(0, 0), kBlack);
}

TEST(LayerStack, MaskLargerThanTheLayerIsCutAtItsEdges)
{
    LayerStack layers(50);
    Raster mask(2000, 2000, kBlack);
    layers.DrawMask(mask);
    ASSERT_NE(layers.StaticLayer(), nullptr);
    EXPECT_EQ(layers.StaticLayer()->width(), 705);
    EXPECT_EQ(layers.StaticLayer()->Pixel(704, 384), kBlack);
}

} // namespace
