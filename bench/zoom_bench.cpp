// What zoom costs on an 8000 x 6000 picture with 65,535 markers spread over
// it: repainting a full 1920 x 1080 view at every zoom level, with and
// without the grid (the 100 % row is the reference of the same run); composing and saving the whole picture; the
// frame after a zoom step; making the photo pyramid the first time; and the
// pyramid's memory beside the photo's.

#include "base/view_scale.h"
#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "layers/layer_stack.h"
#include "layers/photo_pyramid.h"
#include "render/compose_view.h"
#include "render/composed_picture.h"
#include "export/save_commands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

using namespace tallyra;

namespace {

constexpr int kPictureWidth = 8000;
constexpr int kPictureHeight = 6000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// A photo with detail down to single pixels, so averaging has work to do.
Raster TexturedPhoto()
{
    Raster photo(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
        std::uint8_t *row = photo.Row(y);
        for (int i = 0; i < kPictureWidth * 3; ++i)
            row[i] = std::uint8_t(i ^ y);
    }
    return photo;
}

LayerStack &BigPicture()
{
    static LayerStack layers = [] {
        LayerStack stack(50);
        stack.SetPhoto(TexturedPhoto(), 50);
        return stack;
    }();
    return layers;
}

const MarkerStore &FullStore()
{
    static const MarkerStore store = [] {
        MarkerStore s;
        s.SetBounds(kPictureWidth, kPictureHeight);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, kPictureWidth), y(0, kPictureHeight);
        for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
            s.AddMarker(kMarkerClasses[i % kMarkerClasses.size()], x(random), y(random));
        return s;
    }();
    return store;
}

// A full view over the middle of the scaled picture, or over all of it
// where it is smaller than the view.
IntRect MiddleView(const ViewScale &scale)
{
    const std::int64_t x0 = std::max<std::int64_t>(0, (scale.ViewLength(kPictureWidth) - kViewWidth) / 2);
    const std::int64_t y0 = std::max<std::int64_t>(0, (scale.ViewLength(kPictureHeight) - kViewHeight) / 2);
    return {x0, y0, x0 + kViewWidth, y0 + kViewHeight};
}

class ViewBuffer {
public:
    ViewBuffer() : pixels_(stride() * kViewHeight) {}
    std::uint8_t *data() { return pixels_.data(); }
    static std::size_t stride() { return Raster::StrideFor(kViewWidth); }

private:
    std::vector<std::uint8_t> pixels_;
};

// Level k of ViewScale, grid shown or not. The pyramid level and the marker
// figures are made before timing, as they are after the first frame.
void BM_RepaintView(benchmark::State &state)
{
    LayerStack &layers = BigPicture();
    layers.SetGridShown(state.range(1) != 0);
    MarkerFigureCache figures;
    const Scene scene{layers, FullStore(), figures};
    const ViewScale scale = ViewScale::Level(int(state.range(0)));
    const IntRect view = MiddleView(scale);
    ViewBuffer buffer;
    ComposeView(scene, scale, view, kWhite, buffer.data(), buffer.stride());
    for (auto _ : state) {
        ComposeView(scene, scale, view, kWhite, buffer.data(), buffer.stride());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["zoom %"] = scale.Factor() * 100;
}
BENCHMARK(BM_RepaintView)
    ->ArgNames({"level", "grid"})
    ->ArgsProduct({benchmark::CreateDenseRange(ViewScale::kFirstLevel, ViewScale::kLastLevel, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A 48 MP save's composition, band by band as the writers ask for it, with
// the grid shown: the picture, then the mask.
void BM_ComposeSavedPicture(benchmark::State &state)
{
    LayerStack &layers = BigPicture();
    layers.SetGridShown(true);
    MarkerFigureCache figures;
    const Scene scene{layers, FullStore(), figures};
    const ComposedPicture picture(scene, state.range(0) == 0 ? Composition::Picture : Composition::Mask);
    const std::size_t stride = Raster::StrideFor(kPictureWidth);
    std::vector<std::uint8_t> band(stride * kBandRows);
    for (auto _ : state) {
        for (int y = 0; y < kPictureHeight; y += kBandRows)
            picture.ReadRows(y, std::min(kBandRows, kPictureHeight - y), band.data(), stride);
        benchmark::DoNotOptimize(band.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kPictureWidth * kPictureHeight * 3);
}
BENCHMARK(BM_ComposeSavedPicture)->ArgNames({"mask"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole 48 MP save as a BMP, composition and writing.
void BM_SaveBmp(benchmark::State &state)
{
    LayerStack &layers = BigPicture();
    layers.SetGridShown(true);
    MarkerFigureCache figures;
    const Scene scene{layers, FullStore(), figures};
    const std::string path = std::filesystem::temp_directory_path() / "tallyra-zoom-bench-save.bmp";
    for (auto _ : state)
        SaveImage(scene, path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveBmp)->Iterations(5)->Unit(benchmark::kMillisecond);

// The frame right after a zoom step from level `from` by `step`, grid shown:
// the figures of the new marker size are made in it, the pyramid is there.
void BM_ZoomStep(benchmark::State &state)
{
    LayerStack &layers = BigPicture();
    layers.SetGridShown(true);
    const ViewScale before = ViewScale::Level(int(state.range(0)));
    const ViewScale after = state.range(1) > 0 ? before.ZoomedIn() : before.ZoomedOut();
    ViewBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        MarkerFigureCache figures;
        const Scene scene{layers, FullStore(), figures};
        ComposeView(scene, before, MiddleView(before), kWhite, buffer.data(), buffer.stride());
        state.ResumeTiming();
        ComposeView(scene, after, MiddleView(after), kWhite, buffer.data(), buffer.stride());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ZoomStep)
    ->ArgNames({"from", "in"})
    ->ArgsProduct({benchmark::CreateDenseRange(ViewScale::kFirstLevel + 1, ViewScale::kLastLevel - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Times `first` on a newly opened photo with a 100 % frame shown: what the
// first zoom below 1/2 costs, pyramid included.
template <typename First>
void OnANewPhoto(benchmark::State &state, First first)
{
    LayerStack layers(50);
    const Raster photo = TexturedPhoto();
    MarkerFigureCache figures;
    const Scene scene{layers, FullStore(), figures};
    ViewBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        Raster copy = photo;
        layers.SetPhoto(std::move(copy), 50);
        ComposeView(scene, ViewScale(), MiddleView(ViewScale()), kWhite, buffer.data(), buffer.stride());
        state.ResumeTiming();
        first(scene, buffer);
        benchmark::ClobberMemory();
    }
}

// Making the first pyramid level alone.
void BM_FirstPyramidLevel(benchmark::State &state)
{
    OnANewPhoto(state, [](const Scene &scene, ViewBuffer &) { benchmark::DoNotOptimize(&scene.layers.PhotoLevel(1)); });
}
BENCHMARK(BM_FirstPyramidLevel)->Iterations(10)->Unit(benchmark::kMillisecond);

// The frame after zooming out to 1/2, which makes the first level.
void BM_FirstZoomToHalf(benchmark::State &state)
{
    const ViewScale half = ViewScale::Level(-ViewScale::kLevelsPerDoubling);
    OnANewPhoto(state, [&](const Scene &scene, ViewBuffer &buffer) {
        ComposeView(scene, half, MiddleView(half), kWhite, buffer.data(), buffer.stride());
    });
}
BENCHMARK(BM_FirstZoomToHalf)->Iterations(10)->Unit(benchmark::kMillisecond);

// The frame after Ctrl+0 on a full-HD view, about 0.18, which makes the
// second level straight from the photo.
void BM_FirstFit(benchmark::State &state)
{
    const ViewScale fit = ViewScale::Fit(kPictureWidth, kPictureHeight, kViewWidth, kViewHeight);
    OnANewPhoto(state, [&](const Scene &scene, ViewBuffer &buffer) {
        ComposeView(scene, fit, MiddleView(fit), kWhite, buffer.data(), buffer.stride());
    });
    state.counters["zoom %"] = fit.Factor() * 100;
}
BENCHMARK(BM_FirstFit)->Iterations(10)->Unit(benchmark::kMillisecond);

// Reference for the above: one copy of the photo into memory already
// mapped, which reads the photo once as making the first level does.
void BM_CopyPhotoReference(benchmark::State &state)
{
    const Raster &photo = BigPicture().Photo();
    Raster copy(kPictureWidth, kPictureHeight, kBlack);
    for (auto _ : state) {
        for (int y = 0; y < kPictureHeight; ++y)
            std::memcpy(copy.Row(y), photo.Row(y), photo.stride());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPhotoReference)->Iterations(10)->Unit(benchmark::kMillisecond);

// Every level down to 1/64 made, one after another as zooming out step by
// step makes them; memory against the photo's bytes.
void BM_PyramidMemory(benchmark::State &state)
{
    LayerStack layers(50);
    layers.SetPhoto(TexturedPhoto(), 50);
    const double photoBytes = double(layers.Photo().stride()) * layers.height();
    for (auto _ : state) {
        for (int level = 1; level <= PhotoPyramid::kDeepestLevel; ++level)
            benchmark::DoNotOptimize(&layers.PhotoLevel(level));
    }
    state.counters["pyramid / photo"] = double(layers.PyramidBytes()) / photoBytes;
    state.counters["photo MB"] = photoBytes / 1e6;
    state.counters["pyramid MB"] = double(layers.PyramidBytes()) / 1e6;
}
BENCHMARK(BM_PyramidMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
