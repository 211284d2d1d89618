#include "markers/marker_store.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace tallyra;

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// A state folder and a picture of the benchmark's own, removed at its end.
class Scratch {
public:
    Scratch() : folder_(fs::temp_directory_path() / ("tallyra-journal-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder_);
        std::ofstream(Picture()) << "a picture";
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    fs::path State() const { return folder_ / "state"; }
    std::string Picture() const { return (folder_ / "slide.jpg").string(); }

private:
    fs::path folder_;
};

void Fill(MarkerStore &store, std::size_t count)
{
    store.SetBounds(8000, 6000);
    for (std::size_t i = 0; i < count; ++i)
        store.AddMarker(kMarkerClasses[i % 4], int(i * 7919 % 8000), int(i * 104729 % 6000));
}

// The journal's own part of the changes on the caller's thread: a listener
// told just before the journal and one told just after it bracket every call
// of the store to it, and the gesture's calls are timed as they are made.
class JournalClock {
public:
    explicit JournalClock(MarkerStore &store) : store_(store), before_(*this, true), after_(*this, false) {}
    ~JournalClock()
    {
        store_.RemoveListener(&before_);
        store_.RemoveListener(&after_);
    }
    JournalClock(const JournalClock &) = delete;
    JournalClock &operator=(const JournalClock &) = delete;

    // Around the journal's own listening, which it begins as it is made.
    void Before() { store_.AddListener(&before_); }
    void After() { store_.AddListener(&after_); }

    template <typename Call>
    void Time(Call call)
    {
        const Clock::time_point start = Clock::now();
        call();
        spent_ += Clock::now() - start;
    }
    // The time spent in the journal since the last call.
    Clock::duration Take() { return std::exchange(spent_, Clock::duration::zero()); }

private:
    class Edge : public MarkerStoreListener {
    public:
        Edge(JournalClock &clock, bool opens) : clock_(clock), opens_(opens) {}
        void MarkerAdded(std::size_t) override { Tick(); }
        void MarkerRemoved(std::size_t, const Marker &) override { Tick(); }
        void MarkerMoved(std::size_t, const Marker &) override { Tick(); }
        void MarkerClassChanged(std::size_t, MarkerClass) override { Tick(); }
        void MarkersReplaced(std::size_t, const std::vector<Marker> &) override { Tick(); }
        void AllMarkersChanged() override { Tick(); }
        void CountChanged(MarkerClass) override { Tick(); }
        void StoreFull() override { Tick(); }

    private:
        void Tick()
        {
            const Clock::time_point now = Clock::now();
            if (opens_)
                clock_.opened_ = now;
            else
                clock_.spent_ += now - clock_.opened_;
        }
        JournalClock &clock_;
        bool opens_;
    };

    MarkerStore &store_;
    Clock::time_point opened_;
    Clock::duration spent_{};
    Edge before_;
    Edge after_;
};

enum Change : int { kAddOrRemoveLast, kDrag, kRelabel, kRemoveOrInsertInside, kDragGesture, kDecideOrTakeBack };

// A side kept on a disagreement with a second count, as X keeps it.
const SecondCountDecision kKept{"/data/counts/slide 1 second.txt",
                                {4000, 3000, MarkerClass::G, std::nullopt, DecidedSide::This}};

std::size_t Spread(std::uint32_t i, std::size_t count) { return std::size_t(i * 2654435761U) % count; }

// Change `i` of its kind on a store of 65,534 or 65,535 markers.
void MakeChange(MarkerStore &store, Journal *journal, JournalClock &clock, Change change, std::uint32_t i)
{
    const std::size_t index = Spread(i, store.MarkerCount());
    switch (change) {
    case kAddOrRemoveLast:
        if (i % 2 == 0)
            store.AddMarker(MarkerClass::G, 4000, 3000);
        else
            store.RemoveLast();
        break;
    case kDrag:
        store.DragMarker(index, int(i % 8000), int(i % 6000), 10, 10);
        break;
    case kRelabel:
        store.SetMarkerClass(index, kMarkerClasses[(ClassIndex(store.At(index).markerClass) + 1) % 4]);
        break;
    case kRemoveOrInsertInside:
        if (i % 2 == 0)
            store.RemoveAt(32767);
        else
            store.InsertMarker(32767, MarkerClass::B, 100, 100);
        break;
    case kDragGesture:
        // Five pointer steps of one drag, handed to the writer at its end.
        if (journal)
            clock.Time([journal] { journal->BeginGesture(); });
        for (int step = 0; step < 5; ++step)
            store.DragMarker(index, int(i % 8000) + step, int(i % 6000) + step, 10, 10);
        if (journal)
            clock.Time([journal] { journal->EndGesture(); });
        break;
    case kDecideOrTakeBack:
        // No marker changes: without the journal there is nothing to do.
        if (journal)
            clock.Time([journal, i] { journal->Decided(kKept, i % 2 == 0); });
        break;
    }
}

// Times each change alone on a store of 65,534 or 65,535 markers, with the
// journal listening or not, so that the median and the worst change are
// known, and the journal's own part of each. The writer thread writes
// meanwhile, as it does in the program. Back to back, the changes find the
// writer at work; paced a millisecond apart, as a counter's clicks come,
// each finds it asleep and wakes it.
void TimeChanges(benchmark::State &state, bool paced)
{
    const auto change = Change(state.range(0));
    const bool journalled = state.range(1) != 0;
    const Scratch scratch;
    MarkerStore store;
    Fill(store, MarkerStore::kCapacity - 1);
    // Listening either way, so that both runs tell as many listeners.
    JournalClock clock(store);
    clock.Before();
    std::optional<Journal> journal;
    if (journalled) {
        journal.emplace(store, scratch.State(), nullptr);
        journal->Begin(IdentifyPicture(scratch.Picture()));
    }
    clock.After();
    if (journal) {
        // The file starts with the whole store, at the first change.
        MakeChange(store, &*journal, clock, kRelabel, 0);
        journal->Settle();
        clock.Take();
    }
    std::vector<double> micros;
    std::vector<double> journalMicros;
    micros.reserve(std::size_t(state.max_iterations));
    journalMicros.reserve(std::size_t(state.max_iterations));
    std::uint32_t i = 0;
    for (auto _ : state) {
        if (paced)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point start = Clock::now();
        MakeChange(store, journal ? &*journal : nullptr, clock, change, i++);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        journalMicros.push_back(std::chrono::duration<double, std::micro>(clock.Take()).count());
    }
    if (journal)
        journal->Settle();
    std::sort(micros.begin(), micros.end());
    std::sort(journalMicros.begin(), journalMicros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99.9_us"] = micros[micros.size() * 999 / 1000];
    state.counters["max_us"] = micros.back();
    state.counters["over_50us"] = double(micros.end() - std::upper_bound(micros.begin(), micros.end(), 50.0));
    // Zero without the journal.
    state.counters["journal_median_us"] = journalMicros[journalMicros.size() / 2];
    state.counters["journal_max_us"] = journalMicros.back();
    state.counters["journal_over_50us"] =
        double(journalMicros.end() - std::upper_bound(journalMicros.begin(), journalMicros.end(), 50.0));
}

void ChangeFullStore(benchmark::State &state) { TimeChanges(state, false); }
BENCHMARK(ChangeFullStore)
    ->ArgsProduct({{kAddOrRemoveLast, kDrag, kRelabel, kRemoveOrInsertInside, kDragGesture, kDecideOrTakeBack}, {0, 1}})
    ->ArgNames({"change", "journal"})
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

void PacedChangeFullStore(benchmark::State &state) { TimeChanges(state, true); }
BENCHMARK(PacedChangeFullStore)
    ->ArgsProduct({{kAddOrRemoveLast, kRelabel, kDragGesture, kDecideOrTakeBack}, {0, 1}})
    ->ArgNames({"change", "journal"})
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// A clear of the full store and the restore of its 65,535 markers (as undo
// does it), which the journal records whole.
void ClearAndRestoreFullStore(benchmark::State &state)
{
    const Scratch scratch;
    MarkerStore store;
    Fill(store, MarkerStore::kCapacity);
    std::vector<MarkerPlace> places;
    for (const Marker &m : store.Markers())
        places.push_back(PlaceOf(m));
    std::optional<Journal> journal;
    if (state.range(0) != 0) {
        journal.emplace(store, scratch.State(), nullptr);
        journal->Begin(IdentifyPicture(scratch.Picture()));
    }
    for (auto _ : state) {
        store.ClearMarkers();
        store.ReplaceMarkers(places);
    }
    if (journal)
        journal->Settle();
}
BENCHMARK(ClearAndRestoreFullStore)->ArgName("journal")->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

// A session of 65,535 changes: appends only, or the mix of a day's counting
// (adds, drags, relabels, removals anywhere, resizes), ending with about
// 33,000 markers.
void Session(MarkerStore &store, bool mixed)
{
    store.SetBounds(8000, 6000);
    for (std::uint32_t i = 0; i < MarkerStore::kCapacity; ++i) {
        const std::uint32_t spread = i * 2654435761U;
        const std::size_t count = store.MarkerCount();
        switch (mixed && count > 0 ? i % 8 : 0) {
        case 3:
            store.DragMarker(spread % count, int(spread % 8000), int(spread / 8000 % 6000), 10, 10);
            break;
        case 5:
            store.SetMarkerClass(spread % count, kMarkerClasses[i / 8 % 4]);
            break;
        case 6:
            store.RemoveAt(spread % count);
            break;
        case 7:
            store.ResizeAll(8 + int(i % 93));
            break;
        default:
            store.AddMarker(kMarkerClasses[i % 4], int(spread % 8000), int(spread / 8000 % 6000));
        }
    }
}

// Reads and replays the journal of the session: what opening a picture with
// an unfinished count costs.
void ReplaySession(benchmark::State &state)
{
    const bool mixed = state.range(0) != 0;
    const Scratch scratch;
    fs::path file;
    {
        MarkerStore store;
        Journal journal(store, scratch.State(), nullptr);
        journal.Begin(IdentifyPicture(scratch.Picture()));
        Session(store, mixed);
        journal.Settle();
        file = journal.File();
    }
    std::size_t changes = 0;
    std::size_t markers = 0;
    for (auto _ : state) {
        const JournalContent content = ReadJournal(file);
        changes = content.changes;
        markers = content.markers.size();
        benchmark::DoNotOptimize(markers);
    }
    state.counters["changes"] = double(changes);
    state.counters["markers"] = double(markers);
    state.counters["file KiB"] = double(fs::file_size(file)) / 1024;
}
BENCHMARK(ReplaySession)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same session made on a store, without a journal.
void SessionOnTheStore(benchmark::State &state)
{
    for (auto _ : state) {
        MarkerStore store;
        Session(store, state.range(0) != 0);
        benchmark::DoNotOptimize(store.MarkerCount());
    }
}
BENCHMARK(SessionOnTheStore)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
