/*
 * Learns and proposes on a worker thread, publishing progress and completion through atomics. The
 * outcome is written before done_ is set and is to be taken only after Done(); a cancelled run
 * never sets it.
 */
#include "session/proposal_run.h"

#include "detection/detection_run.h"
#include "proposals/marker_polarity.h"

#include <utility>

namespace tallyra {

ProposalRun::ProposalRun(const Raster &photo, std::vector<MarkedPlace> examples, std::function<void()> finished)
    : photo_(photo), examples_(std::move(examples)), finished_(std::move(finished)),
      started_(std::chrono::steady_clock::now()), thread_([this](const std::stop_token &stop) { Run(stop); })
{}

ProposalRun::~ProposalRun() { Cancel(); }

void ProposalRun::Cancel()
{
    Stop();
    if (thread_.joinable())
        thread_.join();
}

void ProposalRun::Run(const std::stop_token &stop)
{
    const DetectionRun run{stop, [this](double done) { progress_.store(done, std::memory_order_relaxed); }};
    try {
        const bool dark = MarkersOnDarkObjects(photo_, examples_);
        outcome_.learnt = ProposeLike(photo_, examples_, {}, dark, run);
    } catch (const DetectionCancelled &) {
        return;
    } catch (...) {
        // Kept for the thread that takes the outcome, as an exception leaving the thread's
        // function would end the program.
        outcome_.error = std::current_exception();
    }
    if (stop.stop_requested())
        return;
    // The release pairs with the acquire in Done(), so whoever sees true also sees the whole
    // outcome_.
    done_.store(true, std::memory_order_release);
    if (finished_)
        finished_();
}

} // namespace tallyra
