/*
 * Checks that a SecondCount attached to a MarkerStore by Follow stays equal to one matched from
 * scratch. Each test edits the store, directly or through its history, and hands both to
 * ExpectAsMatchedAfresh, which builds a new count with the same markers and radius and compares
 * everything the two report. Small edits must be taken up at once, with no call on the count. A
 * replacement of many markers or a change of bounds leaves the count behind, and CatchUp must come
 * before it is compared.
 */
#include "markers/marker_history.h"
#include "comparison/second_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;

namespace {

// Puts the six figures into one value, so that a single comparison covers them and a failure
// prints them together.
auto FiguresOf(const Agreement &a) { return std::tuple(a.inA, a.inB, a.matched, a.otherClass, a.onlyInA, a.onlyInB); }

// A count that followed the store's edits holds what a full match of the
// store as it is now gives, pair for pair.
void ExpectAsMatchedAfresh(const SecondCount &followed, const MarkerStore &store, const std::string &after)
{
    // The checks below are shared by hundreds of edits; the trace adds to a failure which edit
    // came before it.
    SCOPED_TRACE(after);
    // A count that is behind still holds old results, so comparing them would mean nothing. The
    // assertion ends only this helper, not the test that called it.
    ASSERT_FALSE(followed.Behind());
    // The fresh count takes its markers and radius from the followed one, so the two can differ
    // only in how they came to their result.
    SecondCount fresh(followed.There(), followed.Radius());
    fresh.Match(store);
    EXPECT_EQ(followed.Here(), fresh.Here());
    EXPECT_EQ(followed.Pairs(), fresh.Pairs());
    EXPECT_EQ(FiguresOf(followed.Agreement().total), FiguresOf(fresh.Agreement().total));
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(FiguresOf(followed.Agreement().classes[c]), FiguresOf(fresh.Agreement().classes[c])) << c;
    EXPECT_EQ(followed.Agreement().pairs, fresh.Agreement().pairs);
    EXPECT_EQ(followed.Disagreements(), fresh.Disagreements());
    EXPECT_EQ(followed.Marks(), fresh.Marks());
}

struct Step {
    const char *what;
    // Takes the history as well as the store because undo and redo go through it.
    std::function<void(MarkerStore &, MarkerHistory &)> edit;
};

struct FollowCase {
    const char *name;
    // The steps build on each other: an index in one step refers to the list as the steps before
    // it left it.
    std::vector<Step> steps;
};

class SecondCountFollows : public ::testing::TestWithParam<FollowCase> {};

// Two groups side by side on the row y = 100 that a marker between them
// joins; a pair of one class, one of two classes, one marker only here, one
// only there, one past the picture.
TEST_P(SecondCountFollows, EachEditAsAFullMatchWouldGiveIt)
{
    MarkerStore store;
    store.SetBounds(200, 120);
    MarkerHistory history(store);
    store.AddMarker(MarkerClass::R, 10, 10);
    store.AddMarker(MarkerClass::G, 50, 60);
    store.AddMarker(MarkerClass::B, 150, 20);
    store.AddMarker(MarkerClass::R, 100, 100);
    store.AddMarker(MarkerClass::G, 118, 100);
    SecondCount second({{MarkerClass::R, 13, 14},
                        {MarkerClass::K, 52, 58},
                        {MarkerClass::G, 90, 20},
                        {MarkerClass::R, 105, 100},
                        {MarkerClass::G, 112, 100},
                        {MarkerClass::R, 250, -5}});
    // Follow does the first match itself; the check right after it passes without a call to Match.
    second.Follow(store);
    ExpectAsMatchedAfresh(second, store, "the start");
    for (const Step &step : GetParam().steps) {
        step.edit(store, history);
        ExpectAsMatchedAfresh(second, store, step.what);
    }
}

// Builds the steps that add a K at `from` and pull it to the right, 3 pixels at a time. For 80 to
// 130 the drag steps go to 80, 83 and so on up to 128, the first of them leaving the marker where
// it was added.
std::vector<Step> DragAlongTheRow(std::int32_t from, std::int32_t to)
{
    std::vector<Step> steps{{"a K left of the groups",
                             [from](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::K, from, 100); }}};
    for (std::int32_t x = from; x <= to; x += 3)
        steps.push_back({"a drag step",
                         [x](MarkerStore &s, MarkerHistory &) { s.DragMarker(s.MarkerCount() - 1u, x, 100, 0, 0); }});
    return steps;
}

// No case states a result, as the fresh match supplies it; a new case needs only its edits.
// RemoveFirstShiftsTheIndices drops the R at 10, 10 and the G at 50, 60, which moves the B from
// index 2 to 0, and the insertion then pushes it to 1. The B's own match never changes, but pairs
// held by index must be renumbered each time.
INSTANTIATE_TEST_SUITE_P(
    , SecondCountFollows,
    ::testing::Values(
        FollowCase{"AddNearAPair",
                   {{"an R nearer the pair's partner",
                     [](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::R, 12, 13); }},
                    {"a G it pairs with", [](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::G, 91, 22); }}}},
        FollowCase{"AddFarAway",
                   {{"a K alone", [](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::K, 180, 110); }}}},
        FollowCase{"RemoveMatched",
                   {{"the R of the pair", [](MarkerStore &s, MarkerHistory &) { s.RemoveAt(3); }},
                    {"the G of two classes", [](MarkerStore &s, MarkerHistory &) { s.RemoveAt(1); }}}},
        FollowCase{"RemoveUnmatched",
                   {{"the B only here", [](MarkerStore &s, MarkerHistory &) { s.RemoveAt(2); }}}},
        FollowCase{"RemoveFirstShiftsTheIndices",
                   {{"the first", [](MarkerStore &s, MarkerHistory &) { s.RemoveAt(0); }},
                    {"the first again", [](MarkerStore &s, MarkerHistory &) { s.RemoveAt(0); }},
                    {"one put in first", [](MarkerStore &s,
                                            MarkerHistory &) { s.InsertMarker(0, MarkerClass::G, 113, 101); }},
                    {"the last", [](MarkerStore &s, MarkerHistory &) { s.RemoveLast(); }}}},
        FollowCase{"DragOutOfRangeAndBack",
                   {{"out", [](MarkerStore &s, MarkerHistory &) { s.MoveMarker(0, 40, 40); }},
                    {"back in", [](MarkerStore &s, MarkerHistory &) { s.MoveMarker(0, 12, 12); }},
                    {"onto the partner", [](MarkerStore &s, MarkerHistory &) { s.MoveMarker(0, 13, 14); }}}},
        FollowCase{"DragAcrossJoiningTwoGroups", DragAlongTheRow(80, 130)},
        FollowCase{"Recolour",
                   {{"two classes made one", [](MarkerStore &s, MarkerHistory &) { s.SetMarkerClass(1, MarkerClass::K); }},
                    {"one class made two", [](MarkerStore &s, MarkerHistory &) { s.SetMarkerClass(0, MarkerClass::B); }},
                    {"in the joined row", [](MarkerStore &s, MarkerHistory &) { s.SetMarkerClass(4, MarkerClass::R); }}}},
        FollowCase{"UndoAndRedoABatch",
                   {{"a batch", [](MarkerStore &s,
                                   MarkerHistory &) {
                         // The move comes before the removal, so index 3 still means the R at 100,
                         // 100; after RemoveAt(1) that marker has index 2. The count is compared
                         // only once the whole batch is done.
                         s.Batch([&] {
                             s.AddMarker(MarkerClass::G, 90, 20);
                             s.MoveMarker(3, 108, 100);
                             s.RemoveAt(1);
                         });
                     }},
                    {"its undo", [](MarkerStore &, MarkerHistory &h) { h.Undo(); }},
                    {"its redo", [](MarkerStore &, MarkerHistory &h) { h.Redo(); }},
                    {"an undo of a single edit", [](MarkerStore &, MarkerHistory &h) { h.Undo(); }}}},
        FollowCase{"BatchFreeingAPartner",
                   {{"an R that takes the R's partner",
                     [](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::R, 14, 15); }},
                    {"a batch that takes it away", [](MarkerStore &s, MarkerHistory &) {
                         // The R at 14, 15 has a squared distance of 2 to the partner at 13, 14,
                         // against 25 for the R at 10, 10. Taking it away leaves the partner for
                         // the farther R again, though that marker itself was not edited.
                         s.Batch([&] { s.RemoveLast(); });
                     }}}},
        FollowCase{"ClearAndUndo",
                   {{"the clear", [](MarkerStore &s, MarkerHistory &) { s.ClearMarkers(); }},
                    {"an add after", [](MarkerStore &s, MarkerHistory &) { s.AddMarker(MarkerClass::R, 104, 99); }},
                    {"its undo", [](MarkerStore &, MarkerHistory &h) { h.Undo(); }},
                    {"the clear's undo", [](MarkerStore &, MarkerHistory &h) { h.Undo(); }}}},
        FollowCase{"ResizeKeepsTheCentres",
                   {{"a resize", [](MarkerStore &s, MarkerHistory &) { s.ResizeAll(25); }}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SecondCountFollowing, AChangeOfManyMarkersIsMatchedAfreshOnCatchingUp)
{
    MarkerStore store;
    store.SetBounds(400, 400);
    SecondCount second({{MarkerClass::R, 5, 5}, {MarkerClass::G, 200, 200}});
    second.Follow(store);
    std::vector<MarkerPlace> places;
    places.reserve(2000);
    // The places are all different and stay within the bounds, with y reaching 399. Marker 1000
    // falls on 200, 200, the very place of the G in the other count.
    for (std::int32_t i = 0; i < 2000; ++i)
        places.push_back({kMarkerClasses[std::size_t(i % 4)], i % 400, i / 5});
    store.ReplaceMarkers(places);
    EXPECT_TRUE(second.Behind());
    // An edit made while the count is behind must not be lost: CatchUp has to take in both the
    // replacement and this marker.
    store.AddMarker(MarkerClass::G, 201, 199);
    second.CatchUp();
    ExpectAsMatchedAfresh(second, store, "catching up");
    // After catching up the count follows single edits again, with no further CatchUp.
    store.RemoveAt(0);
    ExpectAsMatchedAfresh(second, store, "an edit after");
}

// The other count's R at 150, 150 lies past both pictures. The place where such a marker is shown
// depends on the bounds, so changing them alters results even for markers that were not edited.
TEST(SecondCountFollowing, NewBoundsAreMatchedAfreshOnCatchingUp)
{
    MarkerStore store;
    store.SetBounds(100, 100);
    store.AddMarker(MarkerClass::R, 90, 90);
    SecondCount second({{MarkerClass::R, 150, 150}});
    second.Follow(store);
    store.SetBounds(50, 50);
    store.AddMarker(MarkerClass::G, 10, 10);
    EXPECT_TRUE(second.Behind());
    second.CatchUp();
    ExpectAsMatchedAfresh(second, store, "catching up");
}

// Random edits of a small crowded picture, many markers stacked at one
// place, against a full match after each.
TEST(SecondCountFollowing, RandomEditsOfACrowdedPicture)
{
    // The seed is fixed, so an edit number in a failure message leads to the same edit when the
    // test is run again.
    std::mt19937 random(20260108);
    // Gives a number from 0 to n - 1. n must be above zero, as it is the divisor.
    const auto below = [&random](std::int32_t n) { return std::int32_t(random() % std::uint32_t(n)); };
    // On a coarse lattice, so that markers stack and distances tie.
    const auto coordinate = [&] { return below(16) * 4; };
    const auto markerClass = [&] { return kMarkerClasses[std::size_t(below(4))]; };
    std::vector<MarkerLine> there;
    for (int i = 0; i < 60; ++i) {
        const std::int32_t x = coordinate();
        const std::int32_t y = coordinate();
        there.push_back({markerClass(), x, y});
    }
    MarkerStore store;
    store.SetBounds(60, 60);
    MarkerHistory history(store);
    for (int i = 0; i < 60; ++i) {
        // x and y are drawn in statements of their own. As arguments of one call they could be
        // drawn in either order, since C++ leaves that open.
        const std::int32_t x = coordinate();
        const std::int32_t y = coordinate();
        store.AddMarker(markerClass(), x, y);
    }
    SecondCount second(there);
    second.Follow(store);
    for (int edit = 0; edit < 400; ++edit) {
        const std::int32_t count = store.MarkerCount();
        const std::int32_t x = coordinate();
        const std::int32_t y = coordinate();
        // An empty store allows only adding and undoing, kinds 0 and 1; the other kinds need a
        // marker at `at`.
        const int kind = below(count == 0 ? 2 : 8);
        const std::size_t at = count == 0 ? 0 : std::size_t(below(count));
        switch (kind) {
        case 0:
            store.AddMarker(markerClass(), x, y);
            break;
        case 1:
            history.Undo();
            break;
        case 2:
            store.RemoveAt(at);
            break;
        case 3:
            store.InsertMarker(at, markerClass(), x, y);
            break;
        case 4:
            store.MoveMarker(at, x, y);
            break;
        case 5:
            // Moves each coordinate by -4 to 4, which takes markers off the lattice and gives
            // small steps besides the long jumps of MoveMarker.
            store.DragMarker(at, store.At(at).CentreX() + below(9) - 4, store.At(at).CentreY() + below(9) - 4, 0, 0);
            break;
        case 6:
            store.SetMarkerClass(at, markerClass());
            break;
        default:
            // Kind 7. The removal goes first, while `at` is still known to be valid. The second
            // marker mirrors the first, and the two stack when x equals y.
            store.Batch([&] {
                store.RemoveAt(at);
                store.AddMarker(markerClass(), x, y);
                store.AddMarker(markerClass(), y, x);
            });
            break;
        }
        ExpectAsMatchedAfresh(second, store, "edit " + std::to_string(edit) + " of kind " + std::to_string(kind));
        // Stops at the first edit that fails, because a count gone wrong would most likely fail
        // again after each later one.
        if (HasFailure())
            return;
    }
}

} // namespace
