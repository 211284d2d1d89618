#include "comparison/second_count.h"
#include "render/compose_view.h"
#include "timing.h"

#include <benchmark/benchmark.h>

using namespace tallyra;

namespace {

constexpr std::size_t kFullCount = 65535;
constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;

// Two observers' counts of one crowded picture, the first in the store: the
// second clicks each cell a few pixels off, calls one in twenty another
// class, misses one in twenty and marks as many that the first did not.
struct TwoCounts {
    MarkerStore store;
    std::vector<MarkerLine> second;
    LayerStack layers{50};

    TwoCounts()
    {
        layers.SetPhoto(Raster(kWidth, kHeight, kWhite), 50);
        store.SetBounds(kWidth, kHeight);
        std::uint32_t state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        store.Batch([&] {
            for (std::size_t i = 0; i < kFullCount; ++i) {
                const MarkerLine cell{kMarkerClasses[i % 4], std::int32_t(next() % kWidth),
                                      std::int32_t(next() % kHeight)};
                store.AddMarker(cell.markerClass, cell.x, cell.y);
                if (next() % 20 == 0) {
                    second.push_back({MarkerClass::K, std::int32_t(next() % kWidth), std::int32_t(next() % kHeight)});
                    continue;
                }
                const MarkerClass called = next() % 20 == 0 ? kMarkerClasses[(i + 1) % 4] : cell.markerClass;
                second.push_back(
                    {called, cell.x + std::int32_t(next() % 7) - 3, cell.y + std::int32_t(next() % 7) - 3});
            }
        });
    }
};

TwoCounts &Counts()
{
    static TwoCounts counts;
    return counts;
}

// The reference: compare's matching of the same two counts alone.
void MatchOnly(benchmark::State &state)
{
    std::vector<MarkerLine> here;
    for (const Marker &m : Counts().store.Markers())
        here.push_back({m.markerClass, m.CentreX(), m.CentreY()});
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchMarkers(here, Counts().second, kDefaultMatchRadius));
}
BENCHMARK(MatchOnly)->Apply(Runs<9>);

// Showing the overlay and its agreement, and catching up after a change too
// large to follow: the whole matching afresh, the agreement, the
// disagreements in order and the marks.
void MatchSecondCount(benchmark::State &state)
{
    SecondCount second(Counts().second);
    for (auto _ : state) {
        second.Match(Counts().store);
        benchmark::DoNotOptimize(second.Disagreements().data());
    }
    state.counters["disagreements"] = double(second.Disagreements().size());
}
BENCHMARK(MatchSecondCount)->Apply(Runs<9>);

// Following one edit of the full store and undoing it, the overlay
// following each: a marker dragged 3 pixels and back (0), one removed and
// put back in its place, which shifts the markers after it (1), and one
// recoloured and back (2). The markers edited go round the store; each
// edit with the overlay following it is an event.
void FollowEditAndBack(benchmark::State &state)
{
    MarkerStore &store = Counts().store;
    SecondCount second(Counts().second);
    second.Follow(store);
    EventTimes edits;
    std::size_t index = 0;
    for (auto _ : state) {
        index = (index + 7919) % store.MarkerCount();
        const Marker m = store.At(index);
        switch (state.range(0)) {
        case 0:
            edits.Time([&] { store.MoveMarker(index, m.CentreX() + 3, m.CentreY()); });
            edits.Time([&] { store.MoveMarker(index, m.CentreX(), m.CentreY()); });
            break;
        case 1:
            edits.Time([&] { store.RemoveAt(index); });
            edits.Time([&] { store.InsertMarker(index, m.markerClass, m.CentreX(), m.CentreY()); });
            break;
        default: {
            const MarkerClass other = kMarkerClasses[std::size_t(ClassIndex(m.markerClass) + 1) % 4];
            edits.Time([&] { store.SetMarkerClass(index, other); });
            edits.Time([&] { store.SetMarkerClass(index, m.markerClass); });
            break;
        }
        }
        benchmark::DoNotOptimize(second.Disagreements().data());
    }
    edits.Report(state);
    if (second.Behind())
        state.SkipWithError("the overlay fell behind");
}
BENCHMARK(FollowEditAndBack)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A marker dragged 3 pixels and back, as FollowEditAndBack/0, with every
// other disagreement decided: after each edit the window lays the decisions
// on the counts again and finds the disagreements left open, for the
// read-out and the steps.
void FollowEditAndSettleDecided(benchmark::State &state)
{
    MarkerStore &store = Counts().store;
    SecondCount second(Counts().second);
    second.Follow(store);
    std::vector<std::optional<std::size_t>> partner(second.Here().size());
    std::vector<bool> paired(second.There().size(), false);
    for (const MarkerPair &p : second.Pairs()) {
        partner[p.a] = p.b;
        paired[p.b] = true;
    }
    std::vector<Dispute> disputes;
    for (std::size_t a = 0; a < partner.size(); ++a)
        if (!partner[a] || second.Here()[a].markerClass != second.There()[*partner[a]].markerClass)
            disputes.push_back({a, partner[a]});
    for (std::size_t b = 0; b < paired.size(); ++b)
        if (!paired[b])
            disputes.push_back({std::nullopt, b});
    std::vector<Decision> decisions;
    for (std::size_t i = 0; i < disputes.size(); i += 2)
        decisions.push_back(DecisionOn(second.Here(), second.There(), disputes[i], DecidedSide::This));
    EventTimes edits;
    std::size_t index = 0;
    std::size_t open = 0;
    for (auto _ : state) {
        index = (index + 7919) % store.MarkerCount();
        const Marker m = store.At(index);
        for (const std::int32_t x : {m.CentreX() + 3, m.CentreX()})
            edits.Time([&] {
                store.MoveMarker(index, x, m.CentreY());
                open = second.Undecided(second.Settled(decisions)).size();
            });
    }
    edits.Report(state);
    state.counters["decisions"] = double(decisions.size());
    state.counters["open"] = double(open);
}
BENCHMARK(FollowEditAndSettleDecided)->Unit(benchmark::kMillisecond)->Iterations(50);

// A step to the next disagreement.
void StepToNext(benchmark::State &state)
{
    SecondCount second(Counts().second);
    second.Match(Counts().store);
    Disagreement at{Disagreement::Kind::OnlyHere, 0, 0};
    EventTimes steps;
    for (auto _ : state)
        steps.Time([&] { at = *second.After(at.x, at.y); });
    benchmark::DoNotOptimize(at);
    steps.Report(state);
}
BENCHMARK(StepToNext)->Unit(benchmark::kMicrosecond)->Iterations(100000);

// A 1000 x 700 view at 100 % without and with the overlay.
void ComposeWithOverlay(benchmark::State &state)
{
    SecondCount second(Counts().second);
    second.Match(Counts().store);
    MarkerFigureCache figures;
    const Scene scene{Counts().layers, Counts().store, figures, state.range(0) != 0 ? &second : nullptr};
    Raster out(1000, 700);
    EventTimes frames;
    for (auto _ : state)
        frames.Time([&] {
            ComposeView(scene, ViewScale(), {3000, 2000, 4000, 2700}, kWhite, out.Row(0), out.stride());
        });
    frames.Report(state);
}
BENCHMARK(ComposeWithOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
