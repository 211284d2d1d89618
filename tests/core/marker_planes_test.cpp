// A marker belongs to its plane: the store clamps it to the picture's
// planes, finds it only on its plane, and undo, redo and the journal give
// it back there.
#include "markers/marker_history.h"
#include "markers/marker_store.h"
#include "journal/journal.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "core/journal_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// A stack of 5 slices of 3 time points, 640 x 480.
MarkerStore StackStore()
{
    // The planes are set after the bounds because SetBounds puts the store back to a single plane.
    MarkerStore store;
    store.SetBounds(640, 480);
    store.SetPlanes(5, 3);
    return store;
}

// Planes count from 0, so 5 slices and 3 time points allow 0 to 4 and 0 to 2: {9, -4} becomes {4,
// 0}.
TEST(MarkerPlanes, AreClampedToThePicturesPlanesAsCentresAreToItsBounds)
{
    MarkerStore store = StackStore();
    ASSERT_TRUE(store.AddMarker(MarkerClass::R, 10, 10, {2, 1}));
    ASSERT_TRUE(store.AddMarker(MarkerClass::G, 10, 10, {9, -4}));
    EXPECT_EQ(store.At(0).plane, (MarkerPlane{2, 1}));
    EXPECT_EQ(store.At(1).plane, (MarkerPlane{4, 0}));
    // A flat picture has one plane: every marker lies on it.
    store.SetBounds(640, 480);
    // SetBounds resets the planes even when the size is unchanged. The two markers already there
    // stay, so the next one has index 2, and {3, 2} is clamped to the first plane.
    EXPECT_EQ(store.Planes(), (MarkerPlane{1, 1}));
    ASSERT_TRUE(store.AddMarker(MarkerClass::B, 10, 10, {3, 2}));
    EXPECT_EQ(store.At(2).plane, MarkerPlane{});
}

// Three markers share one centre and differ by plane alone. Without a plane argument TopmostAt
// looks on the first plane and finds marker 0; with nullopt it looks across the planes and finds
// marker 2, the newest. Code that means the whole stack must therefore say so.
TEST(MarkerPlanes, AreFoundOnlyOnTheirPlane)
{
    MarkerStore store = StackStore();
    store.AddMarker(MarkerClass::R, 100, 100, {0, 0});
    store.AddMarker(MarkerClass::G, 100, 100, {1, 0});
    store.AddMarker(MarkerClass::B, 100, 100, {0, 1});
    EXPECT_EQ(store.TopmostAt(100, 100), 0U);
    EXPECT_EQ(store.TopmostAt(100, 100, MarkerPlane{1, 0}), 1U);
    EXPECT_EQ(store.TopmostAt(100, 100, MarkerPlane{0, 1}), 2U);
    EXPECT_EQ(store.TopmostAt(100, 100, MarkerPlane{2, 0}), std::nullopt);
    EXPECT_EQ(store.TopmostAt(100, 100, std::nullopt), 2U);
    EXPECT_EQ(store.Within(0, 0, 640, 480, MarkerPlane{1, 0}), std::vector<std::size_t>{1});
    EXPECT_EQ(store.Within(0, 0, 640, 480, std::nullopt), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(store.CountOn({0, 1}), 1U);
    EXPECT_EQ(store.CountOn({3, 2}), 0U);
}

// Neither call is given a plane, so the marker has to keep its own.
TEST(MarkerPlanes, StayThroughADragAndAResize)
{
    MarkerStore store = StackStore();
    store.AddMarker(MarkerClass::R, 100, 100, {3, 2});
    store.DragMarker(0, 300, 200, 5, 5);
    store.ResizeAll(9);
    EXPECT_EQ(store.At(0).plane, (MarkerPlane{3, 2}));
}

// The test undoes once, so an edit must amount to a single step of history; several calls belong
// in a Batch. It starts from six markers, so indices run from 0 to 5.
struct PlaneEditCase {
    const char *name;
    std::function<void(MarkerStore &)> edit;
};

void PrintTo(const PlaneEditCase &c, std::ostream *out) { *out << c.name; }

class PlaneEdits : public ::testing::TestWithParam<PlaneEditCase> {};

// Undone, every edit puts the markers back on their planes; redone, it
// does again what it did.
TEST_P(PlaneEdits, UndoAndRedoKeepThePlanes)
{
    MarkerStore store = StackStore();
    // Spreads the markers over six different planes: {0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 1} and
    // {0, 2}. A plane lost or swapped on the way back shows in the comparison.
    for (int i = 0; i < 6; ++i)
        store.AddMarker(kMarkerClasses[std::size_t(i % 4)], 20 * i, 10 * i, {i % 5, i % 3});
    // Made after the six markers are in place and before the edit, so the one undo below has the
    // edit to take back, not the setup.
    MarkerHistory history(store);
    // A copy, as the store changes underneath; the comparison covers the order of the markers as
    // well as their planes.
    const std::vector<Marker> before = store.Markers();
    GetParam().edit(store);
    const std::vector<Marker> after = store.Markers();
    history.Undo();
    EXPECT_EQ(store.Markers(), before);
    history.Redo();
    EXPECT_EQ(store.Markers(), after);
}

// The edits change the list in different ways: at its end, at its front, in the middle, in place
// and as a whole. "Import" adds three markers in one batch, on {0, 2}, {1, 1} and {2, 0}, and one
// undo must take back the three together.
const PlaneEditCase kPlaneEdits[] = {
    {"Add",
     [](MarkerStore &s) {
         s.AddMarker(MarkerClass::K, 5, 5, {4, 2});
     }},
    {"RemoveOldest", [](MarkerStore &s) { s.RemoveAt(0); }},
    {"RemoveAmongOthers", [](MarkerStore &s) { s.RemoveAt(4); }},
    {"Drag", [](MarkerStore &s) { s.DragMarker(2, 300, 300, 3, 3); }},
    {"Relabel", [](MarkerStore &s) { s.SetMarkerClass(5, MarkerClass::R); }},
    {"Clear", [](MarkerStore &s) { s.ClearMarkers(); }},
    {"Import",
     [](MarkerStore &s) {
         s.Batch([&] {
             for (int i = 0; i < 3; ++i)
                 s.AddMarker(MarkerClass::G, i, i, {i, 2 - i});
         });
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, PlaneEdits, ::testing::ValuesIn(kPlaneEdits),
                         [](const auto &info) { return std::string(info.param.name); });

class JournalOfPlanes : public JournalFixture, public ::testing::Test {
protected:
    JournalOfPlanes() { store_.SetPlanes(5, 3); }

    // Runs the edits with a journal attached and returns the bytes of its file. Begin comes first
    // so that the edits are recorded, and Settle comes before the file is read. Markers already in
    // the store belong to the journal's starting state.
    std::string Journalled(const std::function<void(MarkerStore &)> &edits)
    {
        Journal journal(store_, StateFolder(), troubles_.Handler());
        journal.Begin(IdentifyPicture(picture_));
        edits(store_);
        journal.Settle();
        return Slurp(journal.File().string());
    }

    static JournalContent Replay(const std::string &bytes)
    {
        // The span only views the string's bytes, so the string must live through the replay.
        return ReplayJournal(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    }

    // The journal's records, each as its type, and its version.
    static std::vector<RecordType> TypesOf(const std::string &bytes)
    {
        std::vector<RecordType> types;
        // The records start after the magic bytes, so these are skipped; the text must be at least
        // that long.
        const auto records =
            std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()).subspan(kJournalMagic.size());
        // Returning true asks for the next record, so the walk goes on to the end.
        ForEachRecord(records, [&types](RecordType type, auto) {
            types.push_back(type);
            return true;
        });
        return types;
    }
};

TEST_F(JournalOfPlanes, ReplaysEveryMarkerOnItsPlane)
{
    // Added before the journal begins, so a replay must take it from the starting state. It is
    // marker 0 for the edits below, which puts G at 1 and B at 2.
    store_.AddMarker(MarkerClass::R, 1, 1, {1, 0});
    const std::string bytes = Journalled([](MarkerStore &s) {
        s.AddMarker(MarkerClass::G, 2, 2, {0, 2});
        s.AddMarker(MarkerClass::B, 3, 3);
        s.DragMarker(1, 50, 60, 0, 0);
        s.SetMarkerClass(2, MarkerClass::K);
        s.RemoveAt(0);
        s.Batch([&] {
            s.ClearMarkers();
            s.AddMarker(MarkerClass::R, 7, 7, {4, 1});
            s.AddMarker(MarkerClass::R, 8, 8);
        });
    });
    ExpectSameStore(Restored(Replay(bytes)), store_);
    // The batch leaves two markers, of which the first was placed at {4, 1}; its plane is checked
    // here on its own as well.
    EXPECT_EQ(Restored(Replay(bytes)).At(0).plane, (MarkerPlane{4, 1}));
}

// The records of places on planes come only where a marker lies off the
// first plane, so a flat count's journal is laid out as before.
TEST_F(JournalOfPlanes, KeepsPlanesOnlyInTheRecordsThatNeedThem)
{
    // The store is empty at the start, yet Header and Start are written. Each of the four edits
    // then adds one record: a lone add an insertion, a batch a replacement. When the third edit
    // runs, a marker already lies on {2, 0}, but the record stays the plain kind, as it depends on
    // the markers the batch puts in.
    const std::string bytes = Journalled([](MarkerStore &s) {
        s.AddMarker(MarkerClass::R, 1, 1);
        s.AddMarker(MarkerClass::G, 2, 2, {2, 0});
        s.Batch([&] { s.AddMarker(MarkerClass::B, 3, 3); });
        s.Batch([&] { s.AddMarker(MarkerClass::B, 3, 3, {0, 1}); });
    });
    EXPECT_EQ(TypesOf(bytes), (std::vector<RecordType>{RecordType::Header, RecordType::Start, RecordType::Insertion,
                                                       RecordType::InsertionOnPlane, RecordType::Replacement,
                                                       RecordType::ReplacementOnPlanes}));
}

// A journal of the first version, without planes, still reads; one of the
// first version holding a record on planes is damaged there.
TEST_F(JournalOfPlanes, OfTheFirstVersionStillReads)
{
    // The third add lies off the first plane and so becomes a record on a plane, the kind the
    // first version does not know.
    const std::string bytes = Journalled([](MarkerStore &s) {
        s.AddMarker(MarkerClass::R, 1, 1);
        s.AddMarker(MarkerClass::G, 2, 2);
        s.AddMarker(MarkerClass::B, 3, 3, {1, 0});
    });
    // Only the version is set back to 1; the records stay as they were written.
    const JournalContent content = Replay(WithVersion(bytes, 1));
    // The replay stops at the third insertion but keeps what came before it: two changes and their
    // two markers.
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.changes, 2U);
    EXPECT_EQ(content.markers, (std::vector<MarkerPlace>{{MarkerClass::R, 1, 1}, {MarkerClass::G, 2, 2}}));
}

} // namespace
