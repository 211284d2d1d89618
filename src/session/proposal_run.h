#pragma once

#include "base/raster.h"
#include "detection/blob_learning.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace tallyra {

// Learning from the counter's markers and proposing the rest, on a thread
// of its own, so that the window goes on answering: whether the objects are
// darker than the ground (MarkersOnDarkObjects), then ProposeLike with no
// marker left out (the proposals' book leaves out those near a marker).
// The photo must stay as it is until the run has ended: whoever changes it
// cancels the run first.
class ProposalRun {
public:
    // What a run ended with: the proposals, or the error that stopped it.
    struct Outcome {
        LearntProposals learnt;
        std::exception_ptr error;
    };

    // Starts at once. `finished` is called on the run's thread once its
    // outcome waits to be taken, unless the run was cancelled first.
    ProposalRun(const Raster &photo, std::vector<MarkedPlace> examples, std::function<void()> finished);
    // Cancels and waits for the thread.
    ~ProposalRun();
    ProposalRun(const ProposalRun &) = delete;
    ProposalRun &operator=(const ProposalRun &) = delete;

    // Asks the run to stop, at once; it leaves nothing, and its thread ends
    // within moments.
    void Stop() { thread_.request_stop(); }
    // Asks the run to stop and waits until it has.
    void Cancel();
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // The share of the work done, 0 to 1.
    double Progress() const { return progress_.load(std::memory_order_relaxed); }
    std::chrono::steady_clock::duration Elapsed() const { return std::chrono::steady_clock::now() - started_; }
    std::size_t Examples() const { return examples_.size(); }
    // Once Done(): the outcome, taken once.
    Outcome Take() { return std::move(outcome_); }

private:
    void Run(const std::stop_token &stop);

    const Raster &photo_;
    std::vector<MarkedPlace> examples_;
    std::function<void()> finished_;
    std::chrono::steady_clock::time_point started_;
    std::atomic<double> progress_{0};
    std::atomic<bool> done_{false};
    Outcome outcome_;
    // Last, so that it starts once the rest is there.
    std::jthread thread_;
};

} // namespace tallyra
