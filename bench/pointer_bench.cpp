// What one pointer event costs with a full store: finding the marker under
// the pointer, placing, removing and dragging a marker, and composing the
// part of the picture that a 1920 x 1080 view shows.

#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "layers/layer_stack.h"
#include "render/composed_picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace tallyra;

namespace {

constexpr int kPictureWidth = 8000;
constexpr int kPictureHeight = 6000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// Stands in for the view's listener: it asks for a repaint of the changed
// boxes and keeps the right and bottom edges that the boxes reach.
class RepaintRequests : public MarkerStoreListener {
public:
    explicit RepaintRequests(const MarkerStore &store) : store_(store) {}

    void MarkerAdded(std::size_t index) override { Widen(store_.At(index)); }
    void MarkerRemoved(std::size_t, const Marker &removed) override { dirty_.push_back(removed); }
    void MarkerMoved(std::size_t index, const Marker &before) override
    {
        dirty_.push_back(before);
        Widen(store_.At(index));
    }
    void CountChanged(MarkerClass) override { ++counterTexts_; }

    std::size_t requests() const { return dirty_.size() + std::size_t(counterTexts_); }

private:
    void Widen(const Marker &m)
    {
        dirty_.push_back(m);
        right_ = std::max(right_, m.left + m.size);
        bottom_ = std::max(bottom_, m.top + m.size);
    }

    const MarkerStore &store_;
    std::vector<Marker> dirty_;
    int counterTexts_ = 0;
    std::int32_t right_ = 0;
    std::int32_t bottom_ = 0;
};

MarkerClass ClassFor(std::size_t i) { return kMarkerClasses[i % kMarkerClasses.size()]; }

// `count` markers of `size` spread evenly at random over the picture.
void FillStore(MarkerStore &store, std::size_t count, std::int32_t size)
{
    store.SetBounds(kPictureWidth, kPictureHeight);
    store.ResizeAll(size);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, kPictureWidth), y(0, kPictureHeight);
    for (std::size_t i = 0; i < count; ++i)
        store.AddMarker(ClassFor(i), x(random), y(random));
}

const LayerStack &BigPicture()
{
    static const LayerStack layers = [] {
        LayerStack stack(50);
        Raster photo(kPictureWidth, kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y) {
            std::uint8_t *row = photo.Row(y);
            for (int i = 0; i < kPictureWidth * 3; ++i)
                row[i] = std::uint8_t(i ^ y);
        }
        stack.SetPhoto(std::move(photo), 50);
        stack.SetGridShown(true);
        return stack;
    }();
    return layers;
}

void BM_TopmostAtSpread(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store, MarkerStore::kCapacity, 20);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, kPictureWidth - 1), y(0, kPictureHeight - 1);
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto found = store.TopmostAt(x(random), y(random));
        hits += found.has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_TopmostAtSpread)->Unit(benchmark::kMicrosecond);

// Every marker on one spot, the pointer in the same index cell but on none
// of them: the slowest look-up there is.
void BM_TopmostAtPiledMiss(benchmark::State &state)
{
    MarkerStore store;
    store.SetBounds(kPictureWidth, kPictureHeight);
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        store.AddMarker(ClassFor(i), 30, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.TopmostAt(120, 120));
}
BENCHMARK(BM_TopmostAtPiledMiss)->Unit(benchmark::kMicrosecond);

// A left release over the picture with 65,000 markers present: the add and
// the repaint requests that follow it.
void BM_AddMarkerTo65000(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store, 65000, 20);
    RepaintRequests listener(store);
    store.AddListener(&listener);
    std::mt19937 random(13);
    std::uniform_int_distribution<int> x(0, kPictureWidth), y(0, kPictureHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.AddMarker(MarkerClass::G, x(random), y(random)));
        state.PauseTiming();
        store.RemoveListener(&listener);
        store.RemoveLast();
        store.AddListener(&listener);
        state.ResumeTiming();
    }
    state.counters["requests"] = double(listener.requests());
}
BENCHMARK(BM_AddMarkerTo65000)->Unit(benchmark::kMicrosecond);

// A right click on the oldest of 65,000 markers: every later one moves down.
void BM_RemoveOldestOf65000(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store, 65000, 20);
    RepaintRequests listener(store);
    store.AddListener(&listener);
    for (auto _ : state) {
        store.RemoveAt(0);
        state.PauseTiming();
        store.RemoveListener(&listener);
        store.AddMarker(MarkerClass::R, 4000, 3000);
        store.AddListener(&listener);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveOldestOf65000)->Unit(benchmark::kMicrosecond);

// One pointer move while dragging a marker among 65,535.
void BM_DragStepAmong65535(benchmark::State &state)
{
    MarkerStore store;
    FillStore(store, MarkerStore::kCapacity, 20);
    RepaintRequests listener(store);
    store.AddListener(&listener);
    int step = 0;
    for (auto _ : state) {
        store.DragMarker(100, 1000 + step % 500, 1000 + step % 300, 10, 10);
        ++step;
    }
}
BENCHMARK(BM_DragStepAmong65535)->Unit(benchmark::kMicrosecond);

// One 1920 x 1080 view in the middle of the picture, grid shown, 65,535
// markers of the size given spread over the picture.
void BM_ComposeView(benchmark::State &state)
{
    const LayerStack &layers = BigPicture();
    MarkerStore store;
    FillStore(store, MarkerStore::kCapacity, std::int32_t(state.range(0)));
    MarkerFigureCache figures;
    const Scene scene{layers, store, figures};
    const std::size_t stride = Raster::StrideFor(kViewWidth);
    std::vector<std::uint8_t> view(stride * kViewHeight);
    const int x0 = 3000, y0 = 2500;
    state.counters["markers in view"] = double(store.Within(x0, y0, x0 + kViewWidth, y0 + kViewHeight).size());
    for (auto _ : state) {
        ComposeView(scene, ViewScale(), IntRect{x0, y0, x0 + kViewWidth, y0 + kViewHeight}, kWhite, view.data(),
                    stride);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeView)->Arg(100)->Arg(8)->Unit(benchmark::kMillisecond);

// The same view with the picture's left and top edges in it, so that the
// part beyond the picture is composed too.
void BM_ComposeViewAtTheCorner(benchmark::State &state)
{
    const LayerStack &layers = BigPicture();
    MarkerStore store;
    FillStore(store, MarkerStore::kCapacity, 100);
    MarkerFigureCache figures;
    const Scene scene{layers, store, figures};
    const std::size_t stride = Raster::StrideFor(kViewWidth);
    std::vector<std::uint8_t> view(stride * kViewHeight);
    for (auto _ : state) {
        ComposeView(scene, ViewScale(), IntRect{-200, -100, kViewWidth - 200, kViewHeight - 100}, kWhite, view.data(),
                    stride);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeViewAtTheCorner)->Unit(benchmark::kMillisecond);

} // namespace
