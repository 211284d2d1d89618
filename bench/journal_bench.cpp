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

enum Change : int { kAddOrRemoveLast, kDrag, kRelabel, kRemoveOrInsertInside, kDragGesture };

std::size_t Spread(std::uint32_t i, std::size_t count) { return std::size_t(i * 2654435761U) % count; }

// Change `i` of its kind on a store of 65,534 or 65,535 markers.
void MakeChange(MarkerStore &store, Journal *journal, Change change, std::uint32_t i)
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
            journal->BeginGesture();
        for (int step = 0; step < 5; ++step)
            store.DragMarker(index, int(i % 8000) + step, int(i % 6000) + step, 10, 10);
        if (journal)
            journal->EndGesture();
        break;
    }
}

// Times each change alone on a store of 65,534 or 65,535 markers, with the
// journal listening or not, so that the median and the worst change are
// known. The writer thread writes meanwhile, as it does in the program.
// Back to back, the changes find the writer at work; paced a millisecond
// apart, as a counter's clicks come, each finds it asleep and wakes it.
void TimeChanges(benchmark::State &state, bool paced)
{
    const auto change = Change(state.range(0));
    const bool journalled = state.range(1) != 0;
    const Scratch scratch;
    MarkerStore store;
    Fill(store, MarkerStore::kCapacity - 1);
    std::optional<Journal> journal;
    if (journalled) {
        journal.emplace(store, scratch.State(), nullptr);
        journal->Begin(IdentifyPicture(scratch.Picture()));
        // The file starts with the whole store, at the first change.
        MakeChange(store, &*journal, kRelabel, 0);
        journal->Settle();
    }
    std::vector<double> micros;
    micros.reserve(std::size_t(state.max_iterations));
    std::uint32_t i = 0;
    for (auto _ : state) {
        if (paced)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point start = Clock::now();
        MakeChange(store, journal ? &*journal : nullptr, change, i++);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    if (journal)
        journal->Settle();
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99.9_us"] = micros[micros.size() * 999 / 1000];
    state.counters["max_us"] = micros.back();
    state.counters["over_50us"] = double(micros.end() - std::upper_bound(micros.begin(), micros.end(), 50.0));
}

void ChangeFullStore(benchmark::State &state) { TimeChanges(state, false); }
BENCHMARK(ChangeFullStore)
    ->ArgsProduct({{kAddOrRemoveLast, kDrag, kRelabel, kRemoveOrInsertInside, kDragGesture}, {0, 1}})
    ->ArgNames({"change", "journal"})
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

void PacedChangeFullStore(benchmark::State &state) { TimeChanges(state, true); }
BENCHMARK(PacedChangeFullStore)
    ->ArgsProduct({{kAddOrRemoveLast, kRelabel, kDragGesture}, {0, 1}})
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
