#include "layers/grid_layer.h"

#include "base/raster.h"
#include "layers/layer_stack.h"
#include "layers/scaled_grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace tallyra;

namespace {

// The grid as a stored layer, painted pixel by pixel and erased with grey
// lines, step by step as each handler decides. GridLayer must always show
// what this shows.
class ReferenceGrid {
public:
    ReferenceGrid(int width, int height, int spacing) : layer_(width, height, kGrey), drawn_(spacing)
    {
        DrawGrid(drawn_);
    }

    void Toggle(int v)
    {
        if (v > 0 && v != drawn_) {
            EraseGrid(drawn_);
            drawn_ = v;
            DrawGrid(drawn_);
        }
    }
    void Edit(int v)
    {
        if (v > 0) {
            EraseGrid(drawn_);
            drawn_ = v;
            DrawGrid(drawn_);
        }
    }
    void Open(int width, int height, int v)
    {
        const bool changed = v > 0 && v != drawn_;
        const bool grew = height > layer_.height() || width > layer_.width();
        if (changed && grew)
            EraseGrid(drawn_);
        layer_.Resize(width, height, kGrey);
        if (changed) {
            if (!grew)
                EraseGrid(drawn_);
            drawn_ = v;
            DrawGrid(drawn_);
        } else if (grew) {
            DrawGrid(drawn_);
        }
    }

    const Raster &layer() const { return layer_; }
    int drawn() const { return drawn_; }

private:
    void DrawGrid(int s)
    {
        const int w = layer_.width(), h = layer_.height();
        for (int b = 0; b <= h / s; ++b)
            for (int x = 0; x < w; ++x)
                if (s * b < h)
                    layer_.SetPixel(x, s * b, x % 2 == 0 ? kBlack : kWhite);
        for (int b = 0; b <= w / s; ++b)
            for (int y = 0; y < h; ++y)
                if (s * b < w)
                    layer_.SetPixel(s * b, y, y % 2 == 0 ? kBlack : kWhite);
    }
    void EraseGrid(int s)
    {
        const int w = layer_.width(), h = layer_.height();
        for (int b = 0; b <= h / s; ++b)
            layer_.DrawHLine(0, w, s * b, kGrey);
        for (int b = 0; b <= w / s; ++b)
            layer_.DrawVLine(s * b, 0, h, kGrey);
    }

    Raster layer_;
    int drawn_;
};

struct Step {
    enum Kind { Toggle, Edit, Open } kind;
    int value;
    int width = 0;
    int height = 0;
};

struct GridCase {
    const char *name;
    int width, height, spacing;
    std::vector<Step> steps;
};

void PrintTo(const GridCase &c, std::ostream *out) { *out << c.name; }

class GridMatchesReference : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridMatchesReference, PixelForPixel)
{
    const auto &c = GetParam();
    ReferenceGrid reference(c.width, c.height, c.spacing);
    GridLayer grid(c.width, c.height, c.spacing);
    for (const Step &step : c.steps) {
        switch (step.kind) {
        case Step::Toggle:
            reference.Toggle(step.value);
            grid.ApplyToggledSpacing(step.value);
            break;
        case Step::Edit:
            reference.Edit(step.value);
            grid.ApplyEditedSpacing(step.value);
            break;
        case Step::Open:
            reference.Open(step.width, step.height, step.value);
            grid.FitPicture(step.width, step.height, step.value);
            break;
        }
    }
    const Raster &expected = reference.layer();
    ASSERT_EQ(grid.width(), expected.width());
    ASSERT_EQ(grid.height(), expected.height());
    EXPECT_EQ(grid.DrawnGridSpacing(), reference.drawn());
    // Drawn as a saved file draws it: at 100 %, on grey, the key colour.
    const ScaledGrid drawn(grid, ViewScale(), 0, expected.width());
    std::vector<std::uint8_t> row(std::size_t(expected.width()) * 3 + 30);
    for (int y = 0; y < expected.height(); ++y) {
        std::fill(row.begin(), row.end(), 128);
        drawn.DrawRow(y, row.data());
        ASSERT_EQ(0, std::memcmp(row.data(), expected.Row(y), std::size_t(expected.width()) * 3)) << "row " << y;
    }
    // A window into the middle of a row draws the same pixels.
    if (expected.width() > 20 && expected.height() > 0) {
        std::fill(row.begin(), row.end(), 128);
        ScaledGrid(grid, ViewScale(), 7, 19).DrawRow(0, row.data());
        EXPECT_EQ(0, std::memcmp(row.data(), expected.Row(0) + 21, 12 * 3));
    }
}

const GridCase kGridCases[] = {
    {"StartUp", 705, 385, 50, {}},
    {"SpacingOne", 705, 385, 50, {{Step::Edit, 1}}},
    {"FiveOnHundredRows", 100, 100, 5, {}},
    {"Thousand", 705, 385, 50, {{Step::Edit, 1000}}},
    {"TypingOneThenTwelve", 705, 385, 50, {{Step::Edit, 1}, {Step::Edit, 12}}},
    {"ZeroAndNegativeNeverApplied", 705, 385, 50, {{Step::Edit, 0}, {Step::Toggle, -7}, {Step::Open, 0, 300, 200}}},
    {"ToggleTakesUpTypedSpacing", 705, 385, 50, {{Step::Toggle, 13}}},
    {"EditSameSpacingRepaints", 705, 385, 50, {{Step::Edit, 50}}},
    {"OpenSmallerSameSpacing", 705, 385, 50, {{Step::Open, 50, 300, 200}}},
    {"OpenLargerSameSpacing", 300, 200, 50, {{Step::Open, 50, 1000, 800}}},
    {"OpenSmallerNewSpacing", 705, 385, 50, {{Step::Open, 7, 300, 200}}},
    {"OpenLargerNewSpacing", 300, 200, 50, {{Step::Open, 9, 1000, 800}}},
    {"OpenTallerButNarrower", 705, 385, 50, {{Step::Open, 50, 200, 900}}},
    {"OpenWiderButShorterNewSpacing", 705, 385, 50, {{Step::Open, 30, 900, 100}}},
    {"OpenWithZeroText", 300, 200, 20, {{Step::Open, 0, 1000, 800}}},
    {"OpenSameSize", 705, 385, 50, {{Step::Open, 4, 705, 385}}},
    {"MultiplesOfSpacing", 100, 100, 10, {{Step::Open, 25, 200, 150}, {Step::Open, 25, 100, 50}}},
    {"SpacingLargerThanPicture", 30, 20, 50, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridMatchesReference, ::testing::ValuesIn(kGridCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Any spacing up to INT_MAX can be typed, and the view may show any part of
// the layer. Each row region is checked against the rules worked out in
// 64 bits, so no sum of a coordinate and the spacing can wrap.
struct RegionCase {
    std::string name;
    int spacing;
    int width;
    int x0, x1;
};

void PrintTo(const RegionCase &c, std::ostream *out) { *out << c.name; }

class GridRowRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(GridRowRegion, MatchesTheRulesIn64Bits)
{
    constexpr std::uint8_t kUntouched = 7;
    constexpr Rgb untouched{kUntouched, kUntouched, kUntouched};
    const RegionCase &c = GetParam();
    constexpr int kHeight = INT_MAX;
    const GridLayer grid(c.width, kHeight, c.spacing);
    const std::int64_t s = c.spacing;
    const ScaledGrid scaled(grid, ViewScale(), c.x0, c.x1);
    for (const int y : {0, 1, 2, c.spacing - 1, c.spacing, kHeight - 1}) {
        std::vector<std::uint8_t> row(std::size_t(c.x1 - c.x0) * 3, kUntouched);
        scaled.DrawRow(y, row.data());
        for (std::int64_t x = c.x0; x < c.x1; ++x) {
            const std::uint8_t *pixel = row.data() + (x - c.x0) * 3;
            const Rgb drawn{pixel[0], pixel[1], pixel[2]};
            const bool onLayer = x >= 0 && x < c.width && y < kHeight;
            Rgb expected = untouched;
            if (onLayer && x % s == 0)
                expected = y % 2 == 0 ? kBlack : kWhite;
            else if (onLayer && y % s == 0)
                expected = x % 2 == 0 ? kBlack : kWhite;
            ASSERT_EQ(drawn, expected) << "x " << x << ", y " << y;
        }
    }
}

constexpr int kRegion = 64;

std::vector<RegionCase> RegionCases()
{
    struct Spacing {
        const char *name;
        int value;
    };
    const Spacing spacings[] = {
        {"One", 1}, {"Two", 2}, {"Thousand", 1000}, {"JustBelowIntMax", INT_MAX - 1}, {"IntMax", INT_MAX},
    };
    struct Region {
        const char *name;
        int width;
        int x0;
    };
    const Region regions[] = {
        {"AtTheStart", LayerStack::kStartWidth, 0},
        {"ScrolledRight", LayerStack::kStartWidth, 5},
        {"AtTheEnd", LayerStack::kStartWidth, LayerStack::kStartWidth - kRegion},
        {"PastTheStart", LayerStack::kStartWidth, -kRegion / 2},
        {"PastTheEnd", LayerStack::kStartWidth, LayerStack::kStartWidth - kRegion / 2},
        {"WidestLayerScrolledRight", INT_MAX, 5},
        {"WidestLayerAtTheEnd", INT_MAX, INT_MAX - kRegion},
    };
    std::vector<RegionCase> cases;
    for (const Spacing &spacing : spacings)
        for (const Region &region : regions)
            cases.push_back(
                {std::string(spacing.name) + region.name, spacing.value, region.width, region.x0, region.x0 + kRegion});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Spacings, GridRowRegion, ::testing::ValuesIn(RegionCases()),
                         [](const auto &info) { return info.param.name; });

TEST(GridLayer, StartUpPixels)
{
    const GridLayer grid(705, 385, 50);
    // The pixel as drawn at 100 % on grey, the key colour.
    const auto pixel = [&grid](int x, int y) {
        std::vector<std::uint8_t> row(3, 128);
        ScaledGrid(grid, ViewScale(), x, x + 1).DrawRow(y, row.data());
        return Rgb{row[0], row[1], row[2]};
    };
    EXPECT_EQ(pixel(1, 0), kWhite);
    EXPECT_EQ(pixel(2, 0), kBlack);
    EXPECT_EQ(pixel(0, 1), kWhite);
    EXPECT_EQ(pixel(50, 50), kBlack);
    EXPECT_EQ(pixel(50, 51), kWhite);
    EXPECT_EQ(pixel(51, 51), kGrey);
    EXPECT_EQ(pixel(703, 350), kWhite);
}

TEST(GridLayer, HandlersReportWhetherTheGridChanged)
{
    GridLayer grid(705, 385, 50);
    EXPECT_FALSE(grid.ApplyToggledSpacing(50));
    EXPECT_FALSE(grid.ApplyEditedSpacing(0));
    EXPECT_TRUE(grid.ApplyEditedSpacing(12));
    EXPECT_TRUE(grid.ApplyToggledSpacing(4));
    EXPECT_EQ(grid.DrawnGridSpacing(), 4);
}

} // namespace
