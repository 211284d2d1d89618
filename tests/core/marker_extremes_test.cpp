#include "render/composed_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;

namespace {

// The point size takes any typed value, a drag carries a marker as far as
// its size allows and an import reads any 32-bit number. Whatever sums of
// corners, sizes and centres that gives, the store, its hit tests and the
// composition must stay defined and agree with the rules worked out in
// 64 bits, wrapped to 32 bits only where the result itself is stored.

std::int32_t Wrapped(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

struct Bounds {
    const char *name;
    std::int32_t width, height;
};

const Bounds kBounds[] = {
    {"StartUpPicture", LayerStack::kStartWidth, LayerStack::kStartHeight},
    {"WidestBounds", INT_MAX, INT_MAX},
};

const std::int32_t kSizes[] = {
    INT_MIN,     INT_MIN + 1, -7, 0, 1, 2, 9, 20, MarkerFigureCache::kMaxSize, MarkerFigureCache::kMaxSize + 1,
    INT_MAX - 1, INT_MAX};

constexpr Rgb kOutside{1, 2, 3};
constexpr int kRegion = 24;

class FarMarkers : public ::testing::TestWithParam<std::tuple<Bounds, std::int32_t>> {
protected:
    FarMarkers() : layers(50)
    {
        const Bounds &bounds = std::get<0>(GetParam());
        store.SetBounds(bounds.width, bounds.height);
        // At the origin, and at the far corner however far the picture reaches.
        store.AddMarker(MarkerClass::R, INT_MIN, INT_MIN);
        store.AddMarker(MarkerClass::G, INT_MAX, INT_MAX);
        store.AddMarker(MarkerClass::R, 3, INT_MIN);
        centres = {{0, 0}, {bounds.width, bounds.height}, {3, 0}};
        // The widest typed size lets a drag carry a centre furthest out.
        store.ResizeAll(INT_MAX);
        store.DragMarker(1, INT_MAX, INT_MAX, 0, 0);
        store.DragMarker(2, INT_MIN, INT_MIN, INT_MAX - 1, INT_MAX - 1);
        centres[1] = {std::int64_t(bounds.width) + INT_MAX / 2, std::int64_t(bounds.height) + INT_MAX / 2};
        centres[2] = {std::int64_t(0) - (INT_MAX - 1) + INT_MAX / 2, std::int64_t(0) - (INT_MAX - 1) + INT_MAX / 2};
    }

    void ExpectCentresKept(std::int32_t size) const
    {
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const Marker &m = store.At(i);
            EXPECT_EQ(m.CentreX(), Wrapped(centres[i].first)) << i;
            EXPECT_EQ(m.CentreY(), Wrapped(centres[i].second)) << i;
            EXPECT_EQ(m.left, Wrapped(centres[i].first - size / 2)) << i;
            EXPECT_EQ(m.top, Wrapped(centres[i].second - size / 2)) << i;
        }
    }

    // Points where a hit test or a region can land: each centre, the
    // picture's origin and the two ends of the coordinate range.
    std::vector<std::pair<std::int32_t, std::int32_t>> Probes() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> probes = {{0, 0}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
        for (const Marker &m : store.Markers())
            probes.push_back({m.CentreX(), m.CentreY()});
        return probes;
    }

    std::optional<std::size_t> NewestHolding(std::int32_t x, std::int32_t y) const
    {
        std::optional<std::size_t> newest;
        for (std::size_t i = 0; i < store.MarkerCount(); ++i)
            if (store.At(i).Contains(x, y))
                newest = i;
        return newest;
    }

    Rgb Reference(std::int64_t x, std::int64_t y)
    {
        Rgb pixel = layers.Photo().Contains(int(x), int(y)) ? layers.Photo().Pixel(int(x), int(y)) : kOutside;
        for (const Marker &m : store.Markers()) {
            const MarkerFigure *figure = figures.Get(m.size, m.markerClass);
            const std::int64_t fx = x - m.left, fy = y - m.top;
            if (figure && fx >= 0 && fy >= 0 && fx < m.size && fy < m.size && figure->Opaque(int(fx), int(fy)))
                pixel = figure->pixels().Pixel(int(fx), int(fy));
        }
        return pixel;
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
    std::vector<std::pair<std::int64_t, std::int64_t>> centres;
};

TEST_P(FarMarkers, ResizeKeepsCentresAndHitTestsAndDrawingAgree)
{
    const std::int32_t size = std::get<1>(GetParam());
    store.ResizeAll(size);
    ExpectCentresKept(size);

    for (const auto &[x, y] : Probes()) {
        EXPECT_EQ(store.TopmostAt(x, y), NewestHolding(x, y)) << x << "," << y;
        const std::int32_t x0 = std::min(x, INT_MAX - kRegion), y0 = std::min(y, INT_MAX - kRegion);
        std::vector<std::size_t> meeting;
        for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
            const Marker &m = store.At(i);
            if (m.size > 0 && std::int64_t(m.left) + m.size > x0 && m.left < std::int64_t(x0) + kRegion
                && std::int64_t(m.top) + m.size > y0 && m.top < std::int64_t(y0) + kRegion)
                meeting.push_back(i);
        }
        EXPECT_EQ(store.Within(x0, y0, x0 + kRegion, y0 + kRegion), meeting) << x0 << "," << y0;

        Raster region(kRegion, kRegion);
        ComposeView(scene, ViewScale(), IntRect{x0, y0, x0 + kRegion, y0 + kRegion}, kOutside, region.Row(0),
                    region.stride());
        for (int ry = 0; ry < kRegion; ++ry)
            for (int rx = 0; rx < kRegion; ++rx)
                ASSERT_EQ(region.Pixel(rx, ry), Reference(std::int64_t(x0) + rx, std::int64_t(y0) + ry))
                    << x0 + rx << "," << y0 + ry;
    }

    store.ResizeAll(MarkerStore::kStartPointSize);
    ExpectCentresKept(MarkerStore::kStartPointSize);
}

std::string SizeName(std::int32_t size)
{
    if (size == INT_MIN)
        return "IntMin";
    if (size == INT_MIN + 1)
        return "JustAboveIntMin";
    if (size == INT_MAX)
        return "IntMax";
    if (size == INT_MAX - 1)
        return "JustBelowIntMax";
    return size < 0 ? "Minus" + std::to_string(-size) : std::to_string(size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FarMarkers,
                         ::testing::Combine(::testing::ValuesIn(kBounds), ::testing::ValuesIn(kSizes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "Size"
                                    + SizeName(std::get<1>(info.param));
                         });

TEST(MarkerHitTest, ReachesTheEndsOfTheRange)
{
    MarkerStore store;
    store.SetBounds(INT_MAX, INT_MAX);
    store.AddMarker(MarkerClass::K, INT_MAX, INT_MAX);
    EXPECT_EQ(store.TopmostAt(INT_MAX, INT_MAX), 0u);
    store.DragMarker(0, INT_MIN, INT_MIN, MarkerStore::kStartPointSize - 1, MarkerStore::kStartPointSize - 1);
    EXPECT_EQ(store.TopmostAt(INT_MIN, INT_MIN), std::nullopt);
    EXPECT_EQ(store.TopmostAt(-(MarkerStore::kStartPointSize - 1), -(MarkerStore::kStartPointSize - 1)), 0u);
}

} // namespace
