#include "markers/marker_history.h"

#include "base/error.h"
#include "markers/marker_text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Follows the store only through what it is told, as the view and the
// counters do, so it drifts from the store when a notice is wrong.
class Mirror : public MarkerStoreListener {
public:
    explicit Mirror(const MarkerStore &store) : store_(store) {}

    void MarkerAdded(std::size_t index) override
    {
        markers.insert(markers.begin() + std::ptrdiff_t(index), store_.At(index));
    }
    void MarkerRemoved(std::size_t index, const Marker &) override
    {
        markers.erase(markers.begin() + std::ptrdiff_t(index));
    }
    void MarkerMoved(std::size_t index, const Marker &) override { markers[index] = store_.At(index); }
    void MarkerClassChanged(std::size_t index, MarkerClass) override
    {
        markers[index].markerClass = store_.At(index).markerClass;
    }
    void AllMarkersChanged() override { markers = store_.Markers(); }
    void CountChanged(MarkerClass c) override { counters[ClassIndex(c)] = store_.ClassCount(c); }

    std::vector<Marker> markers;
    std::array<int, 4> counters{};

private:
    const MarkerStore &store_;
};

class Editing {
public:
    Editing()
    {
        store.SetBounds(kWidth, kHeight);
        store.AddListener(&mirror);
    }

    MarkerStore store;
    Mirror mirror{store};
    MarkerHistory history{store};
};

using Action = std::function<void(Editing &)>;

Action Place(MarkerClass c, int x, int y)
{
    return [=](Editing &e) { e.store.AddMarker(c, x, y); };
}

Action RemoveAt(std::size_t index)
{
    return [=](Editing &e) { e.store.RemoveAt(index); };
}

Action RemoveLast()
{
    return [](Editing &e) { e.store.RemoveLast(); };
}

Action Clear()
{
    return [](Editing &e) { e.store.ClearMarkers(); };
}

Action Resize(int size)
{
    return [=](Editing &e) { e.store.ResizeAll(size); };
}

Action SetClass(std::size_t index, MarkerClass c)
{
    return [=](Editing &e) { e.store.SetMarkerClass(index, c); };
}

// A press on the marker at `index`, grabbed 10 pixels right of and below its
// box corner, moves through `path`, and the release.
Action Drag(std::size_t index, std::vector<std::array<int, 2>> path)
{
    return [=](Editing &e) {
        e.history.BeginStep();
        for (const auto &[x, y] : path)
            e.store.DragMarker(index, x, y, 10, 10);
        e.history.EndStep();
    };
}

// Ctrl+Z pressed in the middle of a drag.
Action UndoWhileDragging(std::size_t index, int x, int y)
{
    return [=](Editing &e) {
        e.history.BeginStep();
        e.store.DragMarker(index, x, y, 10, 10);
        e.history.Undo();
        e.history.EndStep();
    };
}

// An import of `file` as one step; it must end with `message`.
Action Import(std::string file, std::string message)
{
    return [=](Editing &e) {
        auto reader = StringReader(file);
        EXPECT_EQ(MessageOf([&] { ReadMarkers(reader, e.store); }), message);
    };
}

// An import whose file fails to read after `good` bytes.
Action ImportFailingAfter(std::string file, std::size_t good)
{
    return [=](Editing &e) {
        std::size_t offset = 0;
        ByteReader reader(
            [&](std::uint8_t *buffer, std::size_t capacity) -> std::size_t {
                if (offset == good)
                    throw Error("I/O error 5");
                const std::size_t n = std::min(capacity, good - offset);
                std::memcpy(buffer, file.data() + offset, n);
                offset += n;
                return n;
            },
            4);
        EXPECT_EQ(MessageOf([&] { ReadMarkers(reader, e.store); }), "I/O error 5");
    };
}

// The actions as one batch of the store.
Action Batched(std::vector<Action> actions)
{
    return [=](Editing &e) {
        e.store.Batch([&] {
            for (const Action &action : actions)
                action(e);
        });
    };
}

// Opening a picture empties the store and forgets the steps.
Action OpenPicture()
{
    return [](Editing &e) {
        e.store.ClearMarkers();
        e.history.Clear();
    };
}

Action Undo()
{
    return [](Editing &e) { e.history.Undo(); };
}

Action Redo()
{
    return [](Editing &e) { e.history.Redo(); };
}

// "R x y;" per marker, in order, with its centre.
std::string Describe(const std::vector<Marker> &markers)
{
    std::ostringstream out;
    for (const Marker &m : markers)
        out << ClassLetter(m.markerClass) << ' ' << m.CentreX() << ' ' << m.CentreY() << ';';
    return out.str();
}

std::array<int, 4> CountsIn(const std::string &described)
{
    std::array<int, 4> counts{};
    for (std::size_t at = 0; at < described.size(); at = described.find(';', at) + 1)
        ++counts[ClassIndex(*ClassFromLetter(described[at]))];
    return counts;
}

struct Step {
    Action action;
    std::string markers; // what the store holds afterwards
};

struct Sequence {
    const char *name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence &s, std::ostream *out) { *out << s.name; }

class EditSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(EditSequence, UndoAndRedoRestoreTheExactList)
{
    Editing e;
    int number = 0;
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        step.action(e);
        EXPECT_EQ(Describe(e.store.Markers()), step.markers);
        EXPECT_EQ(Describe(e.mirror.markers), step.markers);
        const auto counts = CountsIn(step.markers);
        for (MarkerClass c : kMarkerClasses) {
            EXPECT_EQ(e.store.ClassCount(c), counts[ClassIndex(c)]) << ClassLetter(c);
            EXPECT_EQ(e.mirror.counters[ClassIndex(c)], counts[ClassIndex(c)]) << ClassLetter(c);
        }
        for (const Marker &m : e.store.Markers())
            EXPECT_EQ(m.size, e.store.PointSize());
    }
}

const std::string kBadLineFile = "; \r\n; Total markers: 4\r\nR 1 2\r\ng 3 4\r\nB 5 x\r\nK 7 8\r\n";

INSTANTIATE_TEST_SUITE_P(
    Edits, EditSequence,
    ::testing::Values(
        Sequence{"PlacingAndRemoving",
                 {{Place(MarkerClass::R, 10, 10), "R 10 10;"},
                  {Place(MarkerClass::G, 20, 30), "R 10 10;G 20 30;"},
                  {Place(MarkerClass::B, 700, -5), "R 10 10;G 20 30;B 640 0;"},
                  {RemoveAt(0), "G 20 30;B 640 0;"},
                  {RemoveLast(), "G 20 30;"},
                  {Undo(), "G 20 30;B 640 0;"},
                  {Undo(), "R 10 10;G 20 30;B 640 0;"},
                  {Undo(), "R 10 10;G 20 30;"},
                  {Redo(), "R 10 10;G 20 30;B 640 0;"},
                  {Redo(), "G 20 30;B 640 0;"},
                  {Redo(), "G 20 30;"},
                  {Redo(), "G 20 30;"},
                  {Undo(), "G 20 30;B 640 0;"}}},
        Sequence{"RemovingFromTheMiddle",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {Place(MarkerClass::G, 2, 2), "R 1 1;G 2 2;"},
                  {Place(MarkerClass::B, 3, 3), "R 1 1;G 2 2;B 3 3;"},
                  {RemoveAt(1), "R 1 1;B 3 3;"},
                  {RemoveAt(0), "B 3 3;"},
                  {Undo(), "R 1 1;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Redo(), "R 1 1;B 3 3;"}}},
        Sequence{"DragIsOneStep",
                 {{Place(MarkerClass::R, 100, 100), "R 100 100;"},
                  {Place(MarkerClass::G, 200, 200), "R 100 100;G 200 200;"},
                  {Drag(0, {{150, 150}, {300, 400}, {700, -40}}), "R 640 0;G 200 200;"},
                  {Undo(), "R 100 100;G 200 200;"},
                  {Redo(), "R 640 0;G 200 200;"},
                  {Undo(), "R 100 100;G 200 200;"},
                  {Undo(), "R 100 100;"}}},
        Sequence{"DragBackToItsPlaceIsNoStep",
                 {{Place(MarkerClass::K, 100, 100), "K 100 100;"},
                  {Drag(0, {{300, 300}, {100, 100}}), "K 100 100;"},
                  {Drag(0, {}), "K 100 100;"},
                  {Undo(), ""}}},
        Sequence{"UndoWaitsForTheEndOfADrag",
                 {{Place(MarkerClass::B, 100, 100), "B 100 100;"},
                  {UndoWhileDragging(0, 50, 60), "B 50 60;"},
                  {Undo(), "B 100 100;"}}},
        Sequence{"ImportStoppedByABadLine",
                 {{Place(MarkerClass::K, 5, 5), "K 5 5;"},
                  {Import(kBadLineFile, "Invalid numeric input"), "K 5 5;R 1 2;G 3 4;"},
                  {Undo(), "K 5 5;"},
                  {Redo(), "K 5 5;R 1 2;G 3 4;"},
                  {Undo(), "K 5 5;"},
                  {Undo(), ""}}},
        Sequence{"ImportStoppedByAReadError",
                 {{Place(MarkerClass::B, 9, 9), "B 9 9;"},
                  {ImportFailingAfter(kBadLineFile, 40), "B 9 9;R 1 2;G 3 4;"},
                  {Undo(), "B 9 9;"},
                  {Redo(), "B 9 9;R 1 2;G 3 4;"}}},
        Sequence{"ABatchIsOneStep",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {Place(MarkerClass::G, 2, 2), "R 1 1;G 2 2;"},
                  {Place(MarkerClass::B, 3, 3), "R 1 1;G 2 2;B 3 3;"},
                  {Batched({RemoveAt(0), SetClass(0, MarkerClass::K), Place(MarkerClass::R, 4, 4), Resize(9)}),
                   "K 2 2;B 3 3;R 4 4;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Redo(), "K 2 2;B 3 3;R 4 4;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;"}}},
        Sequence{"ABatchThatAppendsIsOneStep",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {Batched({Place(MarkerClass::G, 2, 2), Place(MarkerClass::B, 3, 3)}), "R 1 1;G 2 2;B 3 3;"},
                  {RemoveAt(0), "G 2 2;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Undo(), "R 1 1;"},
                  {Redo(), "R 1 1;G 2 2;B 3 3;"}}},
        Sequence{"Clearing",
                 {{Place(MarkerClass::R, 1, 2), "R 1 2;"},
                  {Place(MarkerClass::K, 3, 4), "R 1 2;K 3 4;"},
                  {Clear(), ""},
                  {Undo(), "R 1 2;K 3 4;"},
                  {Redo(), ""},
                  {Clear(), ""},
                  {Undo(), "R 1 2;K 3 4;"},
                  {Undo(), "R 1 2;"}}},
        Sequence{"ChangingAClass",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {Place(MarkerClass::G, 2, 2), "R 1 1;G 2 2;"},
                  {Place(MarkerClass::B, 3, 3), "R 1 1;G 2 2;B 3 3;"},
                  {SetClass(1, MarkerClass::K), "R 1 1;K 2 2;B 3 3;"},
                  {SetClass(0, MarkerClass::R), "R 1 1;K 2 2;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Redo(), "R 1 1;K 2 2;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;B 3 3;"},
                  {Undo(), "R 1 1;G 2 2;"}}},
        Sequence{"ResizingBetweenSteps",
                 {{Place(MarkerClass::R, 110, 110), "R 110 110;"},
                  {Drag(0, {{300, 301}}), "R 300 301;"},
                  {Resize(9), "R 300 301;"},
                  {Place(MarkerClass::G, 51, 51), "R 300 301;G 51 51;"},
                  {Resize(21), "R 300 301;G 51 51;"},
                  {Undo(), "R 300 301;"},
                  {Undo(), "R 110 110;"},
                  {Resize(8), "R 110 110;"},
                  {Redo(), "R 300 301;"},
                  {Redo(), "R 300 301;G 51 51;"},
                  {Clear(), ""},
                  {Resize(35), ""},
                  {Undo(), "R 300 301;G 51 51;"}}},
        Sequence{"ANewChangeDropsTheRedoSteps",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {Place(MarkerClass::G, 2, 2), "R 1 1;G 2 2;"},
                  {Undo(), "R 1 1;"},
                  {Place(MarkerClass::B, 3, 3), "R 1 1;B 3 3;"},
                  {Redo(), "R 1 1;B 3 3;"},
                  {Undo(), "R 1 1;"},
                  {Undo(), ""},
                  {Redo(), "R 1 1;"},
                  {Redo(), "R 1 1;B 3 3;"}}},
        Sequence{"OpeningAPictureForgetsTheSteps",
                 {{Place(MarkerClass::R, 1, 1), "R 1 1;"},
                  {OpenPicture(), ""},
                  {Undo(), ""},
                  {Place(MarkerClass::G, 2, 2), "G 2 2;"},
                  {Undo(), ""},
                  {Undo(), ""}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct Flags {
    bool dirty, canUndo, canRedo;
    friend bool operator==(const Flags &, const Flags &) = default;
};

void PrintTo(const Flags &f, std::ostream *out)
{
    *out << "dirty " << f.dirty << ", undo " << f.canUndo << ", redo " << f.canRedo;
}

Action Export()
{
    return [](Editing &e) { e.history.MarkClean(); };
}

Action Unexported()
{
    return [](Editing &e) { e.history.MarkUnexported(); };
}

struct FlagStep {
    Action action;
    Flags after;
};

struct FlagSequence {
    const char *name;
    std::vector<FlagStep> steps;
};

void PrintTo(const FlagSequence &s, std::ostream *out) { *out << s.name; }

class UnexportedChanges : public ::testing::TestWithParam<FlagSequence> {};

TEST_P(UnexportedChanges, FollowTheStepsSinceTheExport)
{
    Editing e;
    EXPECT_EQ((Flags{e.history.IsDirty(), e.history.CanUndo(), e.history.CanRedo()}), (Flags{false, false, false}));
    int number = 0;
    for (const FlagStep &step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        step.action(e);
        EXPECT_EQ((Flags{e.history.IsDirty(), e.history.CanUndo(), e.history.CanRedo()}), step.after);
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, UnexportedChanges,
                         ::testing::Values(FlagSequence{"UndoneBackToTheStart",
                                                        {{Place(MarkerClass::R, 1, 1), {true, true, false}},
                                                         {Undo(), {false, false, true}},
                                                         {Redo(), {true, true, false}}}},
                                           FlagSequence{"ExportedThenChanged",
                                                        {{Place(MarkerClass::R, 1, 1), {true, true, false}},
                                                         {Export(), {false, true, false}},
                                                         {Place(MarkerClass::G, 2, 2), {true, true, false}},
                                                         {Undo(), {false, true, true}},
                                                         {Undo(), {true, false, true}},
                                                         {Redo(), {false, true, true}}}},
                                           FlagSequence{"ChangedAfterUndoingPastTheExport",
                                                        {{Place(MarkerClass::R, 1, 1), {true, true, false}},
                                                         {Place(MarkerClass::G, 2, 2), {true, true, false}},
                                                         {Export(), {false, true, false}},
                                                         {Undo(), {true, true, true}},
                                                         {Place(MarkerClass::G, 2, 2), {true, true, false}},
                                                         {Undo(), {true, true, true}},
                                                         {Undo(), {true, false, true}}}},
                                           FlagSequence{"StepsThatChangeNothing",
                                                        {{Drag(0, {{5, 5}}), {false, false, false}},
                                                         {Clear(), {false, false, false}},
                                                         {Resize(40), {false, false, false}},
                                                         {Place(MarkerClass::K, 100, 100), {true, true, false}},
                                                         {Export(), {false, true, false}},
                                                         {Drag(0, {{50, 50}, {90, 90}}), {false, true, false}},
                                                         {SetClass(0, MarkerClass::K), {false, true, false}},
                                                         {Resize(9), {false, true, false}}}},
                                           FlagSequence{"OpeningAPicture",
                                                        {{Place(MarkerClass::R, 1, 1), {true, true, false}},
                                                         {Undo(), {false, false, true}},
                                                         {Place(MarkerClass::G, 1, 1), {true, true, false}},
                                                         {OpenPicture(), {false, false, false}},
                                                         {Place(MarkerClass::B, 1, 1), {true, true, false}}}},
                                           // A count restored after a crash: no step undoes it into an
                                           // exported one.
                                           FlagSequence{"RestoredUntilExported",
                                                        {{OpenPicture(), {false, false, false}},
                                                         {Unexported(), {true, false, false}},
                                                         {Place(MarkerClass::R, 1, 1), {true, true, false}},
                                                         {Undo(), {true, false, true}},
                                                         {Export(), {false, false, true}},
                                                         {Redo(), {true, true, false}}}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The largest list there can be, with markers dragged past the picture's
// edges and a size whose half is rounded, cleared and put back.
// Records the decisions that undo and redo give back.
class DecisionLog : public DecisionKeeper {
public:
    using Decided = std::tuple<int, int, int>; // list, item, state

    void Decide(std::uint8_t list, std::uint32_t item, std::uint8_t state) override
    {
        decided.emplace_back(list, item, state);
    }
    std::vector<Decided> decided;
};

// A decision is undone and redone with the markers of its step, and a step
// of decisions alone leaves an exported list clean.
TEST(DecisionHistory, DecisionsGoBackAndForthWithTheirStepAndLeaveTheExportClean)
{
    MarkerStore store;
    store.SetBounds(kWidth, kHeight);
    MarkerHistory history(store);
    DecisionLog log;
    history.SetDecisionKeeper(&log);
    history.BeginStep();
    store.AddMarker(MarkerClass::R, 10, 10);
    history.RecordDecision({0, 7, 0, 1});
    history.EndStep();
    history.MarkClean();
    history.RecordDecision({0, 8, 0, 2});
    EXPECT_FALSE(history.IsDirty());
    EXPECT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_EQ(log.decided, (std::vector<DecisionLog::Decided>{{0, 8, 0}}));
    EXPECT_FALSE(history.IsDirty());
    history.Undo();
    EXPECT_EQ(store.MarkerCount(), 0);
    EXPECT_EQ(log.decided.back(), (DecisionLog::Decided{0, 7, 0}));
    EXPECT_TRUE(history.IsDirty());
    history.Redo();
    EXPECT_EQ(store.MarkerCount(), 1);
    EXPECT_EQ(log.decided.back(), (DecisionLog::Decided{0, 7, 1}));
    EXPECT_FALSE(history.IsDirty());
    history.Redo();
    EXPECT_EQ(log.decided.back(), (DecisionLog::Decided{0, 8, 2}));
    EXPECT_FALSE(history.IsDirty());
    // Without a keeper, a decision undone changes no marker.
    history.SetDecisionKeeper(nullptr);
    history.Undo();
    EXPECT_EQ(store.MarkerCount(), 1);
}

TEST(FullStoreHistory, ClearUndoesAndRedoesExactly)
{
    Editing e;
    e.store.ResizeAll(21);
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        e.store.AddMarker(kMarkerClasses[i * 7 % 4], int(i * 7919 % kWidth), int(i * 104729 % kHeight));
    e.store.DragMarker(0, -500, 10, 20, 0);
    e.store.DragMarker(MarkerStore::kCapacity - 1, kWidth + 9, kHeight + 9, 0, 0);
    const std::string full = Describe(e.store.Markers());
    std::array<int, 4> counts{};
    for (MarkerClass c : kMarkerClasses)
        counts[ClassIndex(c)] = e.store.ClassCount(c);

    e.store.ClearMarkers();
    e.store.ResizeAll(8);
    e.history.Undo();
    EXPECT_EQ(Describe(e.store.Markers()), full);
    EXPECT_EQ(e.mirror.markers, e.store.Markers());
    EXPECT_EQ(e.mirror.counters, counts);
    EXPECT_EQ(e.store.At(0).size, 8);
    e.history.Redo();
    EXPECT_EQ(e.store.MarkerCount(), 0);
    EXPECT_EQ(e.mirror.counters, (std::array<int, 4>{}));
    e.history.Undo();
    EXPECT_EQ(Describe(e.store.Markers()), full);
    e.history.Undo();
    EXPECT_EQ(e.store.At(MarkerStore::kCapacity - 1).CentreX(), int((MarkerStore::kCapacity - 1) * 7919 % kWidth));
}

} // namespace
