#include "markers/marker_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tallyra;

namespace {

std::string DescribeMarkers(std::span<const Marker> markers)
{
    std::ostringstream out;
    for (const Marker &m : markers)
        out << ClassLetter(m.markerClass) << m.CentreX() << ',' << m.CentreY() << ' ';
    return out.str();
}

// Writes every notice into one line, and checks that a replacement hands
// over exactly the markers that the store no longer holds as they were.
class NoticeLog : public MarkerStoreListener {
public:
    explicit NoticeLog(const MarkerStore &store) : store_(store), start_(store.Markers()) {}

    void MarkerAdded(std::size_t index) override { log << "added " << index << "; "; }
    void MarkerRemoved(std::size_t index, const Marker &) override { log << "removed " << index << "; "; }
    void MarkerMoved(std::size_t index, const Marker &) override { log << "moved " << index << "; "; }
    void MarkerClassChanged(std::size_t index, MarkerClass) override { log << "recoloured " << index << "; "; }
    void MarkersReplaced(std::size_t from, const std::vector<Marker> &before) override
    {
        log << "replaced from " << from << "; ";
        const std::span<const Marker> start(start_);
        EXPECT_EQ(DescribeMarkers(before), DescribeMarkers(start.subspan(from)));
        EXPECT_EQ(DescribeMarkers(std::span(store_.Markers()).first(from)), DescribeMarkers(start.first(from)));
    }
    void AllMarkersChanged() override { log << "all; "; }
    void CountChanged(MarkerClass c) override { log << "count " << ClassLetter(c) << "; "; }
    void StoreFull() override { log << "full; "; }

    std::ostringstream log;

private:
    const MarkerStore &store_;
    std::vector<Marker> start_;
};

using Body = std::function<void(MarkerStore &)>;

struct BatchCase {
    const char *name;
    Body body;
    const char *notices; // what every listener hears, once the batch has ended
    const char *markers; // what the store then holds
};

void PrintTo(const BatchCase &c, std::ostream *out) { *out << c.name; }

class StoreBatch : public ::testing::TestWithParam<BatchCase> {};

// The store starts with R 10,10, G 20,20 and B 30,30.
TEST_P(StoreBatch, TellsOneSummaryAtItsEnd)
{
    const BatchCase &c = GetParam();
    MarkerStore store;
    store.SetBounds(640, 480);
    store.AddMarker(MarkerClass::R, 10, 10);
    store.AddMarker(MarkerClass::G, 20, 20);
    store.AddMarker(MarkerClass::B, 30, 30);
    NoticeLog first(store), second(store);
    store.AddListener(&first);
    store.AddListener(&second);
    store.Batch([&] {
        c.body(store);
        EXPECT_EQ(first.log.str(), "") << "heard inside the batch";
    });
    EXPECT_EQ(first.log.str(), c.notices);
    EXPECT_EQ(second.log.str(), c.notices);
    EXPECT_EQ(DescribeMarkers(store.Markers()), c.markers);
}

const BatchCase kBatchCases[] = {
    {"AppendsReplaceTheEmptyEnd",
     [](MarkerStore &s) {
         s.AddMarker(MarkerClass::K, 1, 2);
         s.AddMarker(MarkerClass::K, 3, 4);
         s.AddMarker(MarkerClass::R, 700, -5);
     },
     "replaced from 3; all; count R; count K; ", "R10,10 G20,20 B30,30 K1,2 K3,4 R640,0 "},
    {"AChangeBelowWidensTheReplacedEnd",
     [](MarkerStore &s) {
         s.AddMarker(MarkerClass::K, 1, 2);
         s.MoveMarker(1, 50, 60);
         s.SetMarkerClass(2, MarkerClass::G);
     },
     "replaced from 1; all; count G; count B; count K; ", "R10,10 G50,60 G30,30 K1,2 "},
    {"RemovingTheOldest", [](MarkerStore &s) { s.RemoveAt(0); }, "replaced from 0; all; count R; ", "G20,20 B30,30 "},
    {"RemovingTheNewestTwice",
     [](MarkerStore &s) {
         s.RemoveLast();
         s.RemoveLast();
     },
     "replaced from 1; all; count G; count B; ", "R10,10 "},
    {"ClearingAndPlacingAgain",
     [](MarkerStore &s) {
         s.ClearMarkers();
         s.AddMarker(MarkerClass::R, 5, 5);
     },
     "replaced from 0; all; count G; count B; ", "R5,5 "},
    {"AddedAndRemovedAgainTellsNothing",
     [](MarkerStore &s) {
         s.AddMarker(MarkerClass::K, 1, 2);
         s.RemoveLast();
     },
     "", "R10,10 G20,20 B30,30 "},
    {"ACountThatCameBackIsNotRewritten",
     [](MarkerStore &s) {
         s.SetMarkerClass(0, MarkerClass::K);
         s.SetMarkerClass(0, MarkerClass::R);
     },
     "replaced from 0; all; ", "R10,10 G20,20 B30,30 "},
    {"ResizingAlone", [](MarkerStore &s) { s.ResizeAll(31); }, "all; ", "R10,10 G20,20 B30,30 "},
    {"NestedBatchesTellOnce",
     [](MarkerStore &s) {
         s.AddMarker(MarkerClass::G, 1, 1);
         s.Batch([&] { s.AddMarker(MarkerClass::G, 2, 2); });
         s.AddMarker(MarkerClass::B, 3, 3);
     },
     "replaced from 3; all; count G; count B; ", "R10,10 G20,20 B30,30 G1,1 G2,2 B3,3 "},
    {"NothingDone", [](MarkerStore &) {}, "", "R10,10 G20,20 B30,30 "},
};

INSTANTIATE_TEST_SUITE_P(Bodies, StoreBatch, ::testing::ValuesIn(kBatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StoreBatchFailure, TellsWhatWasDoneBeforeTheBodyFailed)
{
    MarkerStore store;
    store.SetBounds(640, 480);
    NoticeLog log(store);
    store.AddListener(&log);
    EXPECT_THROW(store.Batch([&] {
        store.AddMarker(MarkerClass::B, 1, 1);
        throw std::runtime_error("bad line");
    }),
                 std::runtime_error);
    EXPECT_EQ(log.log.str(), "replaced from 0; all; count B; ");
    // The store is out of the batch: the next change is told at once.
    store.AddMarker(MarkerClass::B, 2, 2);
    EXPECT_EQ(log.log.str(), "replaced from 0; all; count B; added 1; count B; ");
}

class FullStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetBounds(640, 480);
        store.Batch([&] {
            for (std::size_t i = 0; i + 1 < MarkerStore::kCapacity; ++i)
                store.AddMarker(MarkerClass::K, int(i % 640), int(i % 480));
        });
        store.AddListener(&log.emplace(store));
    }

    MarkerStore store;
    std::optional<NoticeLog> log;
};

TEST_F(FullStore, EveryRefusedClickIsTold)
{
    EXPECT_TRUE(store.AddMarker(MarkerClass::R, 1, 1));
    EXPECT_FALSE(store.AddMarker(MarkerClass::R, 2, 2));
    EXPECT_FALSE(store.AddMarker(MarkerClass::R, 3, 3));
    EXPECT_EQ(log->log.str(), "added 65534; count R; full; full; ");
}

TEST_F(FullStore, ABatchThatFillsItTellsTheRefusalOnceAfterTheChange)
{
    store.Batch([&] {
        for (int i = 0; i < 3; ++i)
            store.AddMarker(MarkerClass::G, i, i);
    });
    EXPECT_EQ(store.MarkerCount(), MarkerStore::kCapacity);
    EXPECT_EQ(log->log.str(), "replaced from 65534; all; count G; full; ");
}

TEST_F(FullStore, ABatchThatJustFillsItTellsNoRefusal)
{
    store.Batch([&] { store.AddMarker(MarkerClass::G, 1, 1); });
    EXPECT_EQ(log->log.str(), "replaced from 65534; all; count G; ");
}

} // namespace
