// Proposals in the program, offscreen, on a 48 MP picture with 40 of a
// counter's markers: from P to the first frame that shows the rings, with
// the longest the window went without answering meanwhile (a timer every
// 2 ms notes each gap between its ticks), beside ProposeLike alone on the
// same photo in the same run; P again while a run goes, to the run
// stopped and gone; and a frame of the whole picture with its rings.
//
// The picture is the 8-bit synthetic micrograph of suggest_bench (D = 16),
// made once as a BMP in $TALLYRA_BENCH_DIR (/tmp/tallyra-bench unless set).

#include "base/raster.h"
#include "markers/marker_text_file.h"
#include "detection/blob_learning.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/proposal_watcher.h"
#include "ui/unit1.h"
#include "fixture_files.h"
#include "no_dialogs.h"
#include "offscreen_application.h"
#include "support/synthetic_micrograph.h"
#include "timing.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tallyra;

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr std::size_t kClicks = 40;
constexpr int kTickMilliseconds = 2;

testing::MicrographRecipe BigRecipe()
{
    testing::MicrographRecipe recipe = testing::ScoredRecipes(8000, 6000, 16)[0];
    recipe.name = "big-8bit";
    return recipe;
}

struct Fixture {
    fs::path picture;
    Raster photo;
    std::vector<MarkerLine> clicks;
};

// The counter's markers: the true nuclei nearest the picture's middle.
const Fixture &Big()
{
    static Fixture fixture = [] {
        const fs::path dir = FixtureFolder();
        fs::create_directories(dir);
        const testing::Micrograph picture = testing::MakeMicrograph(BigRecipe());
        Fixture f;
        f.picture = dir / "proposals-48mp.bmp";
        f.photo = picture.ToRaster();
        if (!fs::exists(f.picture))
            WriteBmpFile(RasterRows(f.photo), f.picture.string());
        std::vector<MarkerLine> centres = picture.centres;
        const auto away = [&](const MarkerLine &m) {
            return std::hypot(m.x - picture.width / 2.0, m.y - picture.height / 2.0);
        };
        std::sort(centres.begin(), centres.end(), [&](const auto &a, const auto &b) { return away(a) < away(b); });
        f.clicks.assign(centres.begin(), centres.begin() + std::ptrdiff_t(kClicks));
        // The clicks come as the picture's count, beside it.
        std::ofstream(dir / "proposals-48mp.txt", std::ios::binary) << MarkerFileText("proposals-48mp.bmp", f.clicks);
        return f;
    }();
    return fixture;
}

// The longest gap between the ticks of a timer of kTickMilliseconds while
// it runs: how long the window went without answering.
class Responsiveness {
public:
    Responsiveness()
    {
        ticks_.setInterval(kTickMilliseconds);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void Start()
    {
        longest_ = 0;
        clock_.start();
        ticks_.start();
    }
    qint64 Stop()
    {
        ticks_.stop();
        return std::max(longest_, clock_.elapsed());
    }

private:
    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

class Program {
public:
    Program() : form_(QStringLiteral("Tallyra"), dialogs_)
    {
        form_.resize(kViewWidth, kViewHeight);
        form_.show();
        const QDeadlineTimer deadline(5000);
        while (!form_.windowHandle()->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form_.OpenSeries({Big().picture.string()});
        form_.view()->centreOn(QPoint(4000, 3000));
        form_.view()->viewport()->repaint();
    }

    TForm1 &form() { return form_; }
    const QString &error() const { return dialogs_.error; }
    bool Shown() const { return form_.session().ShownProposals() != nullptr; }
    bool Running() const { return form_.session().ProposalProgress().has_value(); }
    void Wait(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

private:
    NoDialogs dialogs_;
    TForm1 form_;
};

Program &Window()
{
    static Program program;
    return program;
}

void BM_FirstRings48MP(benchmark::State &state)
{
    Program &program = Window();
    Responsiveness answering;
    EventTimes rings;
    qint64 longest = 0;
    std::size_t proposed = 0;
    // The read-out of how far a run has come, past half a second.
    int progressNotes = 0;
    const QMetaObject::Connection notes =
        QObject::connect(program.form().findChild<ProposalWatcher *>(), &ProposalWatcher::progress,
                         [&progressNotes](const QString &) { ++progressNotes; });
    for (auto _ : state) {
        answering.Start();
        rings.Time([&] {
            program.form().ProposeExecute();
            program.Wait([&] { return program.Shown(); });
            program.form().view()->viewport()->repaint();
        });
        longest = std::max(longest, answering.Stop());
        if (!program.Shown()) {
            state.SkipWithError("no proposals shown");
            break;
        }
        proposed = program.form().session().ShownProposals()->Tally().proposals;
        // P hides them; the next P learns again.
        program.form().ProposeExecute();
    }
    QObject::disconnect(notes);
    rings.Report(state);
    state.counters["longest_unanswered_ms"] = double(longest);
    state.counters["proposed"] = double(proposed);
    state.counters["progress_notes"] = double(progressNotes);
    if (!program.error().isEmpty())
        state.SkipWithError(program.error().toStdString().c_str());
}

// The reference: the same learning and detection on the same photo, alone.
void BM_ProposeLikeAlone48MP(benchmark::State &state)
{
    std::vector<MarkedPlace> clicks;
    for (const MarkerLine &m : Big().clicks)
        clicks.push_back({m.x, m.y});
    EventTimes runs;
    for (auto _ : state)
        runs.Time([&] { benchmark::DoNotOptimize(ProposeLike(Big().photo, clicks, {}, false)); });
    runs.Report(state);
}

// P while a run goes, a while into it: the handler's time, which waits for
// the run to stop.
void BM_CancelRun48MP(benchmark::State &state)
{
    Program &program = Window();
    EventTimes cancels;
    for (auto _ : state) {
        program.form().ProposeExecute();
        const auto into = std::chrono::milliseconds(100 + 50 * (cancels.size() % 8));
        const auto start = std::chrono::steady_clock::now();
        program.Wait([&] { return std::chrono::steady_clock::now() - start > into; });
        if (!program.Running()) {
            state.SkipWithError("the run ended before it was cancelled");
            break;
        }
        cancels.Time([&] { program.form().ProposeExecute(); });
        if (program.Running()) {
            state.SkipWithError("P did not cancel the run");
            break;
        }
    }
    cancels.Report(state);
}

// A frame of the whole picture fitted to the view with its 16,000 rings
// shown, beside the same frame with them hidden (range 0).
void BM_FittedFrame48MP(benchmark::State &state)
{
    Program &program = Window();
    const bool rings = state.range(0) == 1;
    if (program.Shown() != rings) {
        program.form().ProposeExecute();
        program.Wait([&] { return program.Shown() == rings; });
    }
    program.form().ZoomToFitExecute();
    EventTimes frames;
    for (auto _ : state)
        frames.Time([&] { program.form().view()->viewport()->repaint(); });
    frames.Report(state);
    program.form().ActualSizeExecute();
    if (program.Shown())
        program.form().ProposeExecute();
}

void Timed(benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->Iterations(9); }

BENCHMARK(BM_FirstRings48MP)->Apply(Timed);
BENCHMARK(BM_ProposeLikeAlone48MP)->Apply(Timed);
BENCHMARK(BM_CancelRun48MP)->Apply(Timed);
BENCHMARK(BM_FittedFrame48MP)->Arg(0)->Arg(1)->Apply(Timed);

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
