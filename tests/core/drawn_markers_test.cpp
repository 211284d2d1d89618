#include "markers/drawn_markers.h"

#include "markers/marker_figure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace tallyra;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// About 1/3: no zoom level, as a fit scale.
const ViewScale kThird = ViewScale::Fit(3 * kWidth, 3 * kHeight, kWidth, kHeight);
const ViewScale kEighth = ViewScale::Level(-9);
const ViewScale kHalf = ViewScale::Level(-3);
const ViewScale kTwo = ViewScale::Level(3);
const ViewScale kFour = ViewScale::Level(6);

struct SizeCase {
    const char *name;
    std::int32_t size;
    ViewScale scale;
    std::int64_t drawn;
};

class DrawnSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DrawnSize, ScalesWithTheViewButKeepsFivePixels)
{
    EXPECT_EQ(DrawnMarkers::DrawnSize(GetParam().size, GetParam().scale), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    , DrawnSize,
    ::testing::Values(SizeCase{"Hundred", 20, ViewScale(), 20}, SizeCase{"HundredOdd", 9, ViewScale(), 9},
                      SizeCase{"Two", 20, kTwo, 40}, SizeCase{"Sixteen", 100, ViewScale::Largest(), 1600},
                      // 20 * 2^(1/3) = 25.2
                      SizeCase{"OneStepIn", 20, ViewScale::Level(1), 25}, SizeCase{"Half", 20, kHalf, 10},
                      // 9 / 2 = 4.5 rounds up to 5
                      SizeCase{"HalfRoundsUp", 9, kHalf, 5}, SizeCase{"EighthHeldAtFive", 20, kEighth, 5},
                      SizeCase{"SmallestHeldAtFive", 100, ViewScale::Smallest(), 5},
                      SizeCase{"SmallMarkerNotGrown", 3, ViewScale::Smallest(), 3},
                      SizeCase{"SmallMarkerAtHundred", 3, ViewScale(), 3}, SizeCase{"NoSize", 0, kTwo, 0},
                      SizeCase{"NegativeSize", -4, kHalf, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class DrawnMarkersTest : public ::testing::Test {
protected:
    DrawnMarkersTest() { store.SetBounds(kWidth, kHeight); }

    // The newest marker whose drawn box holds the point, by looking at all.
    std::optional<std::size_t> Newest(const ViewScale &scale, std::int64_t x, std::int64_t y) const
    {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
            if (DrawnMarkers::Box(store.At(i), scale).Contains(x, y))
                found = i;
        }
        return found;
    }

    MarkerStore store;
};

TEST_F(DrawnMarkersTest, AtHundredTheBoxIsTheMarkersOwn)
{
    for (std::int32_t size : {20, 9, 8, 3, 1}) {
        store.ResizeAll(size);
        store.AddMarker(MarkerClass::R, 0, 0);
        store.AddMarker(MarkerClass::G, kWidth, kHeight);
        store.AddMarker(MarkerClass::B, 317, 5);
    }
    for (const Marker &m : store.Markers()) {
        EXPECT_EQ(DrawnMarkers::Box(m, ViewScale()), (IntRect{m.left, m.top, m.left + m.size, m.top + m.size}));
    }
    const DrawnMarkers drawn(store, ViewScale());
    for (int y = -15; y < kHeight + 15; y += 3) {
        for (int x = -15; x < kWidth + 15; x += 3)
            ASSERT_EQ(drawn.TopmostAt(x, y), store.TopmostAt(x, y)) << x << "," << y;
    }
}

TEST_F(DrawnMarkersTest, BoxIsCentredOnTheScaledCentre)
{
    store.AddMarker(MarkerClass::R, 100, 50);
    // At 2 the centre's corner lies at (200, 100); 40 pixels, 20 each side.
    EXPECT_EQ(DrawnMarkers::Box(store.At(0), kTwo), (IntRect{180, 80, 220, 120}));
    // At 1/8, (12, 6) and the five-pixel least size.
    EXPECT_EQ(DrawnMarkers::Box(store.At(0), kEighth), (IntRect{10, 4, 15, 9}));
}

struct HitCase {
    const char *name;
    ViewScale scale;
};

class DrawnMarkersHits : public DrawnMarkersTest, public ::testing::WithParamInterface<HitCase> {
protected:
    DrawnMarkersHits()
    {
        // On every corner and edge of the picture, and two overlapping in
        // the middle, newer over older.
        for (auto [x, y] : {std::pair{0, 0},
                            {kWidth, 0},
                            {0, kHeight},
                            {kWidth, kHeight},
                            {kWidth / 2, 0},
                            {0, kHeight / 2},
                            {kWidth / 2, kHeight / 2},
                            {kWidth / 2 + 6, kHeight / 2 + 6}})
            store.AddMarker(MarkerClass::K, x, y);
    }
};

TEST_P(DrawnMarkersHits, TheNewestDrawnBoxUnderThePointerIsHit)
{
    const ViewScale scale = GetParam().scale;
    const DrawnMarkers drawn(store, scale);
    // Every pixel in and just around each box, where a wrongly widened
    // search would miss; then a coarse sweep over and around the picture.
    for (const Marker &m : store.Markers()) {
        const IntRect box = drawn.Box(m);
        for (std::int64_t y = box.y0 - 3; y < box.y1 + 3; ++y) {
            for (std::int64_t x = box.x0 - 3; x < box.x1 + 3; ++x)
                ASSERT_EQ(drawn.TopmostAt(x, y), Newest(scale, x, y)) << x << "," << y;
        }
    }
    for (std::int64_t y = -40; y < scale.ViewLength(kHeight) + 40; y += 7) {
        for (std::int64_t x = -40; x < scale.ViewLength(kWidth) + 40; x += 7)
            ASSERT_EQ(drawn.TopmostAt(x, y), Newest(scale, x, y)) << x << "," << y;
    }
}

TEST_P(DrawnMarkersHits, EveryBoxCornerIsItsMarkerAndJustOutsideIsNot)
{
    const ViewScale scale = GetParam().scale;
    const DrawnMarkers drawn(store, scale);
    // The corner markers do not overlap at any of these scales.
    for (std::size_t i = 0; i < 4; ++i) {
        const IntRect box = drawn.Box(store.At(i));
        EXPECT_EQ(drawn.TopmostAt(box.x0, box.y0), i);
        EXPECT_EQ(drawn.TopmostAt(box.x1 - 1, box.y1 - 1), i);
        EXPECT_EQ(drawn.TopmostAt(box.x0 - 1, box.y0), std::nullopt);
        EXPECT_EQ(drawn.TopmostAt(box.x1, box.y1 - 1), std::nullopt);
    }
    // The two in the middle overlap at every scale; the newer wins.
    const IntRect newer = drawn.Box(store.At(7));
    EXPECT_EQ(drawn.TopmostAt(newer.x0, newer.y0), 7u);
}

TEST_P(DrawnMarkersHits, WithinListsTheMarkersThatMeetTheRectangleOldestFirst)
{
    const ViewScale scale = GetParam().scale;
    const DrawnMarkers drawn(store, scale);
    for (const IntRect view : {IntRect{-30, -30, 3, 3}, IntRect{0, 0, 1, 1}, IntRect{-1000, -1000, 100000, 100000},
                               IntRect{scale.ViewLength(kWidth) - 1, 0, scale.ViewLength(kWidth), 1}}) {
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
            if (drawn.Box(store.At(i)).Meets(view))
                expected.push_back(i);
        }
        EXPECT_EQ(drawn.Within(view), expected);
    }
}

TEST_P(DrawnMarkersHits, ExtentReachesTheFarthestRightAndBottomEdges)
{
    const ViewScale scale = GetParam().scale;
    const DrawnMarkers drawn(store, scale);
    const IntRect corner = drawn.Box(store.At(3));
    EXPECT_EQ(drawn.Extent(), (IntRect{0, 0, corner.x1, corner.y1}));
    EXPECT_GT(corner.x1, scale.ViewLength(kWidth));
}

INSTANTIATE_TEST_SUITE_P(, DrawnMarkersHits,
                         ::testing::Values(HitCase{"Eighth", kEighth}, HitCase{"Third", kThird}, HitCase{"Half", kHalf},
                                           HitCase{"Hundred", ViewScale()}, HitCase{"Two", kTwo},
                                           HitCase{"Four", kFour}),
                         [](const auto &info) { return std::string(info.param.name); });

struct FineCase {
    const char *name;
    std::int32_t size;
    ViewScale scale;
};

class FineMarkers : public DrawnMarkersTest, public ::testing::WithParamInterface<FineCase> {};

// Touching cells, centres 1 to 4 pixels apart: each fine marker is a dot of
// kFineSize at every scale, hit only where the dot is drawn, newest on top,
// and the picture between the dots is no marker's.
TEST_P(FineMarkers, AreDotsOfFivePixelsHitWhereTheyAreDrawn)
{
    const ViewScale scale = GetParam().scale;
    store.ResizeAll(GetParam().size);
    for (auto [x, y] : {std::pair{200, 200}, {202, 200}, {205, 200}, {209, 200}, {200, 203}, {201, 204}})
        store.AddMarker(MarkerClass::G, x, y);
    const DrawnMarkers drawn(store, scale, MarkerLook::Fine);
    EXPECT_EQ(DrawnMarkers::DrawnSize(store.PointSize(), scale, MarkerLook::Fine), DrawnMarkers::kFineSize);
    // The dot's middle shows its centre's pixel, in the middle of the block
    // that a magnified view draws it as.
    for (const Marker &m : store.Markers()) {
        const IntRect box = drawn.Box(m);
        for (auto [first, centre] : {std::pair{box.x0, m.CentreX()}, {box.y0, m.CentreY()}}) {
            const std::int64_t middle = first + DrawnMarkers::kFineSize / 2;
            if (scale.Magnifies()) {
                EXPECT_EQ(scale.ToPicture(middle), centre);
                EXPECT_LE(std::abs(2 * middle + 1 - scale.ViewLength(centre) - scale.ViewLength(centre + 1)), 1);
            } else {
                EXPECT_EQ(middle, scale.ToView(centre));
            }
        }
    }
    std::int64_t hits = 0;
    const IntRect around{scale.ToView(195), scale.ToView(195), scale.ToView(215), scale.ToView(210)};
    for (std::int64_t y = around.y0; y < around.y1; ++y) {
        for (std::int64_t x = around.x0; x < around.x1; ++x) {
            std::optional<std::size_t> onDot;
            for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
                const IntRect box = drawn.Box(store.At(i));
                ASSERT_EQ(box.width(), DrawnMarkers::kFineSize);
                if (MarkerFigure::InCircle(std::int32_t(box.width()), x - box.x0, y - box.y0))
                    onDot = i;
            }
            ASSERT_EQ(drawn.TopmostAt(x, y), onDot) << x << "," << y;
            hits += onDot.has_value();
        }
    }
    // Six dots of 21 pixels, overlapping where centres are close.
    EXPECT_GT(hits, 0);
    EXPECT_LE(hits, 6 * 21);
}

INSTANTIATE_TEST_SUITE_P(, FineMarkers,
                         ::testing::Values(FineCase{"Hundred", 20, ViewScale()}, FineCase{"Four", 20, kFour},
                                           FineCase{"Eighth", 20, kEighth}, FineCase{"SmallestSize", 8, kTwo},
                                           FineCase{"OneStepIn", 20, ViewScale::Level(1)},
                                           FineCase{"Largest", 100, ViewScale::Largest()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DrawnMarkersTest, FineMarkersOfNoSizeAreNeitherDrawnNorHit)
{
    store.AddMarker(MarkerClass::R, 100, 100);
    store.ResizeAll(0);
    const DrawnMarkers drawn(store, ViewScale(), MarkerLook::Fine);
    EXPECT_EQ(drawn.TopmostAt(100, 100), std::nullopt);
    EXPECT_EQ(drawn.Extent(), IntRect{});
}

TEST_F(DrawnMarkersTest, MarkersOfNoSizeAreNeitherDrawnNorHit)
{
    store.AddMarker(MarkerClass::R, 100, 100);
    store.ResizeAll(0);
    const DrawnMarkers drawn(store, kEighth);
    EXPECT_EQ(drawn.TopmostAt(12, 12), std::nullopt);
    EXPECT_TRUE(drawn.Within({-100, -100, 1000, 1000}).empty());
    EXPECT_EQ(drawn.Extent(), IntRect{});
}

} // namespace
