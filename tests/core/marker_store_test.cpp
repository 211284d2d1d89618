/*
 * Puts a MarkerStore through adds, inserts, drags, resizes, class changes and removals, and
 * compares its markers, class counters, listener calls and hit tests with values worked out by
 * hand or by a scan of every box. The fixture sets bounds of 640 by 480 and then registers a
 * recording listener, so each test starts from an empty, bounded store. Tests about counter
 * reports clear the recorded list after their setup edits, so that only the edit under test is
 * left in it. The index tests share one helper that compares the store's answers with the boxes
 * themselves.
 */
#include "markers/marker_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tallyra;

namespace {

// Tallies the callbacks by kind; `counts` also keeps the class of each counter report in the order
// received, so a test can check which counters were reported and in which order.
struct RecordingListener : MarkerStoreListener {
    std::vector<MarkerClass> counts;
    int added = 0, removed = 0, moved = 0, all = 0;
    void MarkerAdded(std::size_t) override { ++added; }
    void MarkerRemoved(std::size_t, const Marker &) override { ++removed; }
    void MarkerMoved(std::size_t, const Marker &) override { ++moved; }
    void AllMarkersChanged() override { ++all; }
    void CountChanged(MarkerClass c) override { counts.push_back(c); }
};

class MarkerStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetBounds(640, 480);
        store.AddListener(&listener);
    }
    MarkerStore store;
    RecordingListener listener;
};

// A requested centre and the centre expected after clamping. The bounds are inclusive, so 640, 480
// is kept as it is.
struct ClampCase {
    const char *name;
    int x, y;
    int centreX, centreY;
};

class AddMarkerClamp : public MarkerStoreTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(AddMarkerClamp, CentresOnTheClampedPoint)
{
    const auto &c = GetParam();
    ASSERT_TRUE(store.AddMarker(MarkerClass::G, c.x, c.y));
    const Marker &m = store.At(0);
    EXPECT_EQ(m.CentreX(), c.centreX);
    EXPECT_EQ(m.CentreY(), c.centreY);
    EXPECT_EQ(m.size, 20);
    // Only the centre is clamped, so a box may hang over the edge: -5, 487 becomes 0, 480, which
    // puts the corner of a box of 20 at -10, 470.
    EXPECT_EQ(m.left, c.centreX - 10);
    EXPECT_EQ(m.top, c.centreY - 10);
}

// With "Extremes", taking half the size from INT32_MIN before clamping would overflow an int, so
// the clamp has to come first.
INSTANTIATE_TEST_SUITE_P(Cases, AddMarkerClamp,
                         ::testing::Values(ClampCase{"Inside", 100, 50, 100, 50},
                                           ClampCase{"AtFarCorner", 640, 480, 640, 480},
                                           ClampCase{"LeftAndBelow", -5, 487, 0, 480},
                                           ClampCase{"RightAndAbove", 700, -3, 640, 0},
                                           ClampCase{"Extremes", INT32_MIN, INT32_MAX, 0, 480}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarkerStoreTest, FullStoreAddsNothingAndReportsNoCounter)
{
    // The capacity is 65535, which is 4 * 16383 + 3. Going round the four classes therefore gives
    // the first three 16384 markers each and the last one 16383.
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        ASSERT_TRUE(store.AddMarker(kMarkerClasses[i % 4], int(i % 640), int(i % 480)));
    // Drops the reports of the filling adds, so that a report made by the refused add would stand
    // out.
    listener.counts.clear();
    EXPECT_FALSE(store.AddMarker(MarkerClass::R, 1, 1));
    EXPECT_EQ(store.MarkerCount(), 65535);
    EXPECT_EQ(store.ClassCount(MarkerClass::R), 16384);
    EXPECT_EQ(store.ClassCount(MarkerClass::K), 16383);
    EXPECT_TRUE(listener.counts.empty());
}

TEST_F(MarkerStoreTest, RemoveAtKeepsOrderAndRewritesOnlyItsCounter)
{
    store.AddMarker(MarkerClass::R, 1, 1);
    store.AddMarker(MarkerClass::G, 2, 2);
    store.AddMarker(MarkerClass::B, 3, 3);
    listener.counts.clear();
    store.RemoveAt(0);
    ASSERT_EQ(store.MarkerCount(), 2);
    // The later markers move down one place and keep their order. Their classes are not reported,
    // since their counts stay the same.
    EXPECT_EQ(store.At(0).markerClass, MarkerClass::G);
    EXPECT_EQ(store.At(1).markerClass, MarkerClass::B);
    EXPECT_EQ(listener.counts, std::vector<MarkerClass>{MarkerClass::R});
    EXPECT_EQ(store.ClassCount(MarkerClass::R), 0);
}

TEST_F(MarkerStoreTest, RemoveAtNewestEqualsRemoveLast)
{
    MarkerStore other;
    other.SetBounds(640, 480);
    // Both stores get the same two markers, so place 1 is the newest in each and the two ways of
    // removing it can be compared directly.
    for (auto *s : {&store, &other}) {
        s->AddMarker(MarkerClass::R, 10, 10);
        s->AddMarker(MarkerClass::K, 20, 20);
    }
    store.RemoveAt(1);
    other.RemoveLast();
    EXPECT_EQ(store.Markers(), other.Markers());
    EXPECT_EQ(store.ClassCount(MarkerClass::K), other.ClassCount(MarkerClass::K));
}

TEST_F(MarkerStoreTest, RemoveLastOnEmptyStoreDoesNothing)
{
    // With no newest marker to take, the call must neither step below place 0 nor report a
    // counter.
    store.RemoveLast();
    EXPECT_EQ(store.MarkerCount(), 0);
    EXPECT_TRUE(listener.counts.empty());
}

TEST_F(MarkerStoreTest, ClearOnEmptyStoreStillRewritesAllCounters)
{
    store.ClearMarkers();
    // Four reports, as many as there are classes, although no count changed. RemoveLast on an
    // empty store reports none.
    EXPECT_EQ(listener.counts.size(), 4u);
}

TEST_F(MarkerStoreTest, ResizeKeepsCentresExactly)
{
    store.AddMarker(MarkerClass::R, 110, 110);
    store.AddMarker(MarkerClass::B, 0, 480);
    const auto before = store.Markers();
    store.ResizeAll(9);
    // The centre stays at 110 and half of 9 rounds down to 4, so the left edge is 106.
    EXPECT_EQ(store.At(0).left, 106);
    EXPECT_EQ(store.PointSize(), 9);
    // Odd, zero and negative sizes show that the centre is found again with the same rounding that
    // placed the box; otherwise it would drift from step to step. The list ends at 20, the
    // starting size, so that the boxes can be compared with `before`.
    for (int size : {8, 100, 0, -5, 21, 20}) {
        store.ResizeAll(size);
        EXPECT_EQ(store.At(0).CentreX(), 110) << size;
        EXPECT_EQ(store.At(1).CentreY(), 480) << size;
    }
    EXPECT_EQ(store.Markers(), before);
}

TEST_F(MarkerStoreTest, NewMarkersTakeThePointSize)
{
    store.ResizeAll(35);
    store.AddMarker(MarkerClass::R, 100, 100);
    EXPECT_EQ(store.At(0).size, 35);
    // Half of 35 rounds down to 17, and 100 - 17 = 83.
    EXPECT_EQ(store.At(0).left, 83);
}

// A pointer position and the corner the box should have after the drag.
struct DragCase {
    const char *name;
    int px, py;
    int left, top;
};

class DragMarkerClamp : public MarkerStoreTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragMarkerClamp, ClampsThePointerNotTheMarker)
{
    store.AddMarker(MarkerClass::R, 100, 100); // box 90, 90
    // The last two arguments are the pointer's distance from the box's corner, taken off after the
    // pointer is clamped. For "PastCorner" 5000, 5000 becomes 640, 480 and then 625, 477; for
    // "FarLeft" x becomes 0 and then -15, outside the picture.
    store.DragMarker(0, GetParam().px, GetParam().py, 15, 3);
    EXPECT_EQ(store.At(0).left, GetParam().left);
    EXPECT_EQ(store.At(0).top, GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragMarkerClamp,
                         ::testing::Values(DragCase{"Inside", 200, 300, 185, 297},
                                           DragCase{"FarLeft", -1000, 50, -15, 47},
                                           DragCase{"PastCorner", 5000, 5000, 625, 477}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarkerStoreTest, TopmostAtPrefersNewestAndCountsCorners)
{
    store.AddMarker(MarkerClass::R, 100, 100); // box 90..109
    store.AddMarker(MarkerClass::G, 110, 110); // box 100..119
    EXPECT_EQ(store.TopmostAt(105, 105), 1u);
    EXPECT_EQ(store.TopmostAt(100, 100), 1u); // the newer box's see-through corner
    EXPECT_EQ(store.TopmostAt(90, 90), 0u);
    // This x lies in the newer box, but y = 89 is one row above even the older one.
    EXPECT_EQ(store.TopmostAt(110, 89), std::nullopt);
    EXPECT_EQ(store.TopmostAt(120, 120), std::nullopt);
    store.RemoveAt(0);
    // The newer marker has moved from place 1 to place 0, and hit tests must return the new
    // number.
    EXPECT_EQ(store.TopmostAt(105, 105), 0u);
    EXPECT_EQ(store.TopmostAt(95, 95), std::nullopt);
}

// Every hit test through the index agrees with a look at every box.
void ExpectIndexMatchesBoxes(const MarkerStore &store)
{
    // Starts 40 outside the bounds and ends about as far beyond them, so boxes hanging over an
    // edge are tested too. The step of 7 is smaller than the boxes used, so none slips between the
    // points.
    for (int y = -40; y < 520; y += 7) {
        for (int x = -40; x < 680; x += 7) {
            std::optional<std::size_t> expected;
            // Runs from oldest to newest and lets later hits overwrite earlier ones, which leaves
            // the topmost marker.
            for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
                if (store.At(i).Contains(x, y))
                    expected = i;
            }
            // A failed ASSERT returns from this helper only, which is why the helper returns void;
            // the calling test goes on.
            ASSERT_EQ(store.TopmostAt(x, y), expected) << x << "," << y;
        }
    }
    const auto within = store.Within(0, 0, 300, 200);
    for (std::size_t i = 0; i < store.MarkerCount(); ++i) {
        const Marker &m = store.At(i);
        // Edges are half open: a box starting at x = 300 or ending at x = 0 only touches the
        // rectangle and does not count.
        const bool meets = m.left + m.size > 0 && m.left < 300 && m.top + m.size > 0 && m.top < 200;
        // Counting, rather than searching, also catches a marker listed twice, as could happen to
        // a box that spans several cells.
        EXPECT_EQ(std::count(within.begin(), within.end(), i), meets ? 1 : 0) << i;
    }
    EXPECT_TRUE(std::is_sorted(within.begin(), within.end()));
}

TEST_F(MarkerStoreTest, IndexFollowsDragsAcrossCells)
{
    // The multipliers scatter the markers over the picture in the same way on every run. Marker 3,
    // for example, is centred at 111, 159 before its drag.
    for (int i = 0; i < 50; ++i)
        store.AddMarker(MarkerClass::B, (i * 37) % 640, (i * 53) % 480);
    store.DragMarker(3, 600, 400, 0, 0);
    // Renumbers every marker after place 10, so the later drag of place 20 works on a shifted
    // number.
    store.RemoveAt(10);
    store.ResizeAll(33);
    // Puts the left edge at 5 - 32 = -27, partly outside the picture.
    store.DragMarker(20, 5, 470, 32, 0);
    ExpectIndexMatchesBoxes(store);
}

TEST_F(MarkerStoreTest, MarkersOfNoSizeHaveNoHitArea)
{
    store.AddMarker(MarkerClass::R, 100, 100);
    // A box with a negative size covers no point, so neither its former centre nor a rectangle
    // over the whole picture may find it.
    store.ResizeAll(-5);
    EXPECT_EQ(store.TopmostAt(100, 100), std::nullopt);
    EXPECT_TRUE(store.Within(0, 0, 640, 480).empty());
}

// A named edit. Lambdas without captures convert to the plain function pointer, so the cases can
// be written in place.
struct RestoringEdit {
    const char *name;
    void (*apply)(MarkerStore &store);
};

class IndexFollowsRestoringEdits : public MarkerStoreTest, public ::testing::WithParamInterface<RestoringEdit> {};

TEST_P(IndexFollowsRestoringEdits, HitTestsAgreeWithTheBoxes)
{
    for (int i = 0; i < 50; ++i)
        store.AddMarker(MarkerClass::B, (i * 37) % 640, (i * 53) % 480);
    GetParam().apply(store);
    ExpectIndexMatchesBoxes(store);
}

// The inserts shift the numbers of the markers after them; "InsertOldest" shifts all 50.
// "InsertPastTheBounds" leaves its box at -40, 490, which the helper's grid still reaches.
INSTANTIATE_TEST_SUITE_P(
    Edits, IndexFollowsRestoringEdits,
    ::testing::Values(
        RestoringEdit{"InsertOldest", [](MarkerStore &s) { s.InsertMarker(0, MarkerClass::R, 300, 200); }},
        RestoringEdit{"InsertAmongOthers", [](MarkerStore &s) { s.InsertMarker(25, MarkerClass::K, 5, 5); }},
        RestoringEdit{"InsertPastTheBounds", [](MarkerStore &s) { s.InsertMarker(10, MarkerClass::R, -30, 500); }},
        RestoringEdit{"MoveAcrossCells", [](MarkerStore &s) { s.MoveMarker(7, 600, 20); }},
        RestoringEdit{"ReplaceAfterResize",
                      [](MarkerStore &s) {
                          // Resizing first makes the replacements 41 wide, so the index has to
                          // follow a new size and a new set of markers together.
                          s.ResizeAll(41);
                          s.ReplaceMarkers({{MarkerClass::G, 10, 10}, {MarkerClass::R, 630, 470}});
                      }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarkerStoreTest, RestoredMarkersTakeThePointSizeUnclamped)
{
    store.AddMarker(MarkerClass::R, 1, 1);
    store.ResizeAll(35);
    ASSERT_TRUE(store.InsertMarker(0, MarkerClass::G, -30, 500));
    // Unlike AddMarker, these edits keep a centre outside the bounds: -30 - 17 = -47 and 500 - 17
    // = 483.
    EXPECT_EQ(store.At(0), (Marker{MarkerClass::G, -47, 483, 35}));
    store.MoveMarker(1, 700, -2);
    EXPECT_EQ(store.At(1), (Marker{MarkerClass::R, 683, -19, 35}));
    store.ReplaceMarkers({{MarkerClass::K, 641, 481}});
    EXPECT_EQ(store.Markers(), std::vector<Marker>{(Marker{MarkerClass::K, 624, 464, 35})});
    EXPECT_EQ(store.ClassCount(MarkerClass::K), 1);
    EXPECT_EQ(store.ClassCount(MarkerClass::R), 0);
}

TEST_F(MarkerStoreTest, InsertRefusesAFullStoreAndAPlacePastTheEnd)
{
    store.AddMarker(MarkerClass::R, 1, 1);
    // With one marker stored, places 0 and 1 are valid; place 2 would leave a gap.
    EXPECT_FALSE(store.InsertMarker(2, MarkerClass::G, 5, 5));
    // Starts at 1 because one marker is already stored, which fills the store exactly.
    for (std::size_t i = 1; i < MarkerStore::kCapacity; ++i)
        store.AddMarker(MarkerClass::B, 2, 2);
    listener.counts.clear();
    EXPECT_FALSE(store.InsertMarker(0, MarkerClass::G, 5, 5));
    EXPECT_EQ(store.At(0).markerClass, MarkerClass::R);
    EXPECT_EQ(store.ClassCount(MarkerClass::G), 0);
    EXPECT_TRUE(listener.counts.empty());
}

TEST_F(MarkerStoreTest, ClassChangeKeepsThePlaceAndRewritesBothCounters)
{
    store.AddMarker(MarkerClass::R, 1, 1);
    store.AddMarker(MarkerClass::G, 2, 2);
    store.AddMarker(MarkerClass::B, 3, 3);
    listener.counts.clear();
    store.SetMarkerClass(1, MarkerClass::K);
    EXPECT_EQ(store.At(1), (Marker{MarkerClass::K, -8, -8, 20}));
    EXPECT_EQ(store.ClassCount(MarkerClass::G), 0);
    EXPECT_EQ(store.ClassCount(MarkerClass::K), 1);
    // The class losing the marker is reported before the one gaining it. Setting the class it
    // already has reports nothing.
    EXPECT_EQ(listener.counts, (std::vector<MarkerClass>{MarkerClass::G, MarkerClass::K}));
    listener.counts.clear();
    store.SetMarkerClass(1, MarkerClass::K);
    EXPECT_TRUE(listener.counts.empty());
}

// Writes its name into a shared log for every marker added.
struct NamedListener : MarkerStoreListener {
    NamedListener(std::string &log, char name) : log(log), name(name) {}
    void MarkerAdded(std::size_t) override { log += name; }
    // A reference, so the log must outlive the listener; the test declares it first.
    std::string &log;
    char name;
};

TEST_F(MarkerStoreTest, ListenersAreToldInTheOrderAdded)
{
    std::string log;
    NamedListener a(log, 'a'), b(log, 'b');
    store.AddListener(&a);
    store.AddListener(&b);
    store.AddMarker(MarkerClass::R, 1, 1);
    store.RemoveListener(&a);
    store.AddMarker(MarkerClass::R, 2, 2);
    // The first add writes "ab". With `a` removed, the second adds only "b".
    EXPECT_EQ(log, "abb");
    EXPECT_EQ(listener.added, 2);
}

TEST_F(MarkerStoreTest, ClearHandsTheListenersTheMarkersItRemoved)
{
    struct : MarkerStoreListener {
        // Copies the list, so it can still be checked after the call has returned.
        void MarkersReplaced(std::size_t, const std::vector<Marker> &before) override { removed = before; }
        std::vector<Marker> removed;
    } replaced;
    store.AddMarker(MarkerClass::R, 1, 1);
    store.AddMarker(MarkerClass::G, 2, 2);
    const auto before = store.Markers();
    store.AddListener(&replaced);
    store.ClearMarkers();
    EXPECT_EQ(replaced.removed, before);
    // The fixture's listener does not override MarkersReplaced, yet it hears of the clear once
    // through AllMarkersChanged.
    EXPECT_EQ(listener.all, 1);
}

} // namespace
