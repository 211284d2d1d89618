#include "markers/marker_history.h"
#include "markers/marker_text_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <malloc.h>
#include <unistd.h>

using namespace tallyra;

namespace {

std::string Scratch(const char *name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

void FillStore(MarkerStore &store)
{
    store.SetBounds(8000, 6000);
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        store.AddMarker(kMarkerClasses[i % 4], int(i * 7919 % 8000), int(i * 104729 % 6000));
}

void ExportFullStore(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store);
    const std::string path = Scratch("-export.txt");
    for (auto _ : state)
        ExportMarkers(path, "/data/slide.jpg", store);
    std::filesystem::remove(path);
}
BENCHMARK(ExportFullStore)->Unit(benchmark::kMillisecond);

void ImportFullFile(benchmark::State &state)
{
    MarkerStore full;
    FillStore(full);
    const std::string path = Scratch("-import.txt");
    ExportMarkers(path, "/data/slide.jpg", full);
    for (auto _ : state) {
        MarkerStore store;
        store.SetBounds(8000, 6000);
        ImportMarkers(path, store);
        benchmark::DoNotOptimize(store.MarkerCount());
    }
    std::filesystem::remove(path);
}
BENCHMARK(ImportFullFile)->Unit(benchmark::kMillisecond);

void AddToLargeStore(benchmark::State &state)
{
    MarkerStore store;
    store.SetBounds(8000, 6000);
    for (int i = 0; i < state.range(0); ++i)
        store.AddMarker(MarkerClass::R, i * 7919 % 8000, i * 104729 % 6000);
    for (auto _ : state) {
        store.AddMarker(MarkerClass::G, 4000, 3000);
        state.PauseTiming();
        store.RemoveLast();
        state.ResumeTiming();
    }
}
BENCHMARK(AddToLargeStore)->Arg(1000)->Arg(65000)->Unit(benchmark::kMicrosecond);

void RemoveOldest(benchmark::State &state)
{
    MarkerStore store;
    store.SetBounds(8000, 6000);
    for (int i = 0; i < state.range(0); ++i)
        store.AddMarker(MarkerClass::R, i * 7919 % 8000, i * 104729 % 6000);
    for (auto _ : state) {
        store.RemoveAt(0);
        state.PauseTiming();
        store.AddMarker(MarkerClass::B, 10, 10);
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveOldest)->Arg(1000)->Arg(65000)->Unit(benchmark::kMicrosecond);

// At the store's limit: the 65,535th marker added, then the oldest removed,
// which moves every other marker. Arg 0: a flat picture's markers; arg 1: a
// stack's, spread over 50 planes, the marker added on one of them.
void AddAndRemoveAtTheLimit(benchmark::State &state)
{
    const bool planes = state.range(0) != 0;
    MarkerStore store;
    store.SetBounds(8000, 6000);
    store.SetPlanes(planes ? 10 : 1, planes ? 5 : 1);
    for (std::size_t i = 0; i + 1 < MarkerStore::kCapacity; ++i)
        store.AddMarker(kMarkerClasses[i % 4], int(i * 7919 % 8000), int(i * 104729 % 6000),
                        {int(i % 10), int(i / 10 % 5)});
    for (auto _ : state) {
        store.AddMarker(MarkerClass::G, 4000, 3000, {3, 2});
        store.RemoveAt(0);
    }
}
BENCHMARK(AddAndRemoveAtTheLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Clearing a full store, the reference for what undo adds to it.
void ClearFullStore(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store);
    std::vector<MarkerPlace> places;
    for (const Marker &m : store.Markers())
        places.push_back(PlaceOf(m));
    for (auto _ : state) {
        store.ClearMarkers();
        state.PauseTiming();
        store.ReplaceMarkers(places);
        state.ResumeTiming();
    }
}
BENCHMARK(ClearFullStore)->Iterations(200)->Unit(benchmark::kMillisecond);

std::size_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// The same clear with the history listening, which keeps the cleared list.
void ClearFullStoreRecorded(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store);
    MarkerHistory history(store);
    for (auto _ : state) {
        store.ClearMarkers();
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
    // What the history holds for one clear is what forgetting it frees.
    store.ClearMarkers();
    const std::size_t held = HeapInUse();
    history.Clear();
    state.counters["history bytes a marker"] = double(held - HeapInUse()) / double(MarkerStore::kCapacity);
}
BENCHMARK(ClearFullStoreRecorded)->Iterations(200)->Unit(benchmark::kMillisecond);

void UndoClearOfFullStore(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store);
    MarkerHistory history(store);
    store.ClearMarkers();
    for (auto _ : state) {
        history.Undo();
        state.PauseTiming();
        history.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(UndoClearOfFullStore)->Iterations(200)->Unit(benchmark::kMillisecond);

void RedoClearOfFullStore(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store);
    MarkerHistory history(store);
    store.ClearMarkers();
    history.Undo();
    for (auto _ : state) {
        history.Redo();
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(RedoClearOfFullStore)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
