#include "layers/scaled_grid.h"

#include "base/raster.h"
#include "raster_compare.h"

#include <gtest/gtest.h>

#include <string>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kWidth = 205;
constexpr int kHeight = 120;

// About 1/3: no zoom level, as a fit scale.
const ViewScale kThird = ViewScale::Fit(3 * kWidth, 3 * kHeight, kWidth, kHeight);
const ViewScale kFour = ViewScale::Level(6);

// The grid drawn line by line, at each line's scaled place, over the scaled
// layer seen from view column `x0` (grey where there is no grid).
Raster ReferenceGrid(const GridLayer &grid, const ViewScale &scale, std::int64_t x0, int width)
{
    const int height = int(scale.ViewLength(grid.height()));
    const std::int64_t right = scale.ViewLength(grid.width());
    Raster view(width, height, kGrey);
    const int s = grid.DrawnGridSpacing();
    for (int y = 0; y < grid.height(); y += s) {
        for (std::int64_t x = std::max<std::int64_t>(x0, 0); x < std::min(x0 + width, right); ++x)
            view.SetPixel(int(x - x0), int(scale.ToView(y)), x % 2 == 0 ? kBlack : kWhite);
    }
    for (int x = 0; x < grid.width(); x += s) {
        const std::int64_t column = scale.ToView(x);
        if (column < x0 || column >= x0 + width)
            continue;
        for (int y = 0; y < height; ++y)
            view.SetPixel(int(column - x0), y, y % 2 == 0 ? kBlack : kWhite);
    }
    return view;
}

Raster Drawn(const GridLayer &grid, const ViewScale &scale, std::int64_t x0, int width)
{
    const ScaledGrid scaled(grid, scale, x0, x0 + width);
    Raster view(width, int(scale.ViewLength(grid.height())), kGrey);
    for (int y = 0; y < view.height(); ++y)
        scaled.DrawRow(y, view.Row(y));
    return view;
}

struct GridCase {
    const char *name;
    ViewScale scale;
    int spacing;
};

class ScaledGridLines : public ::testing::TestWithParam<GridCase> {};

TEST_P(ScaledGridLines, LieAtTheirScaledPlacesOnePixelWideWithDotsByViewParity)
{
    const GridLayer grid(kWidth, kHeight, GetParam().spacing);
    const ViewScale scale = GetParam().scale;
    const std::int64_t right = scale.ViewLength(kWidth);
    // The whole layer and bands that start off it or end past it.
    for (auto [x0, width] : {std::pair<std::int64_t, int>{0, int(right)}, {-7, 40}, {right - 25, 50}, {13, 9}})
        ExpectSamePixels(Drawn(grid, scale, x0, width), ReferenceGrid(grid, scale, x0, width));
}

INSTANTIATE_TEST_SUITE_P(, ScaledGridLines,
                         ::testing::Values(GridCase{"Third", kThird, 10}, GridCase{"ThirdDense", kThird, 4},
                                           GridCase{"Four", kFour, 10}, GridCase{"FourWide", kFour, 50},
                                           GridCase{"Hundred", ViewScale(), 7},
                                           // Several lines share a view pixel.
                                           GridCase{"Eighth", ViewScale::Level(-9), 4},
                                           GridCase{"OneStepIn", ViewScale::Level(1), 5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScaledGrid, AtFourLinesStayOnePixelWide)
{
    const GridLayer grid(kWidth, kHeight, 10);
    const Raster drawn = Drawn(grid, kFour, 0, int(kFour.ViewLength(kWidth)));
    EXPECT_EQ(drawn.Pixel(41, 40), kWhite);
    EXPECT_EQ(drawn.Pixel(42, 40), kBlack);
    EXPECT_EQ(drawn.Pixel(42, 41), kGrey);
    EXPECT_EQ(drawn.Pixel(40, 41), kWhite);
    EXPECT_EQ(drawn.Pixel(41, 41), kGrey);
    EXPECT_EQ(drawn.Pixel(80, 81), kWhite);
    // The last row, at picture y = 110, is on view row 440; none at 120.
    EXPECT_EQ(drawn.Pixel(3, 440), kWhite);
    EXPECT_EQ(drawn.height(), 480);
}

TEST(ScaledGrid, AtAThirdLinesComeEveryThirdOrFourthViewPixel)
{
    const GridLayer grid(kWidth, kHeight, 10);
    const Raster drawn = Drawn(grid, kThird, 0, int(kThird.ViewLength(kWidth)));
    // Picture rows 0, 10, 20 land on view rows 0, 3, 6.
    for (int y : {0, 3, 6}) {
        EXPECT_EQ(drawn.Pixel(1, y), kWhite) << y;
        EXPECT_EQ(drawn.Pixel(2, y), kBlack) << y;
    }
    EXPECT_EQ(drawn.Pixel(2, 2), kGrey);
    EXPECT_EQ(drawn.Pixel(3, 1), kWhite);
}

TEST(ScaledGrid, DrawsNothingOffTheScaledLayer)
{
    const GridLayer grid(kWidth, kHeight, 10);
    const ScaledGrid scaled(grid, kFour, -20, 0);
    Raster row(20, 1, kGrey);
    scaled.DrawRow(0, row.Row(0));
    scaled.DrawRow(-1, row.Row(0));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(row.Pixel(x, 0), kGrey);
}

} // namespace
