#include "markers/marker_text_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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

} // namespace
