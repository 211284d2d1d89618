#pragma once

#include <exception>
#include <functional>
#include <stop_token>

namespace tallyra {

// Raised by a detection whose run was asked to stop; it leaves nothing
// behind.
class DetectionCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the detection was cancelled"; }
};

// How a detection running off the window's thread is watched: `stop` is
// checked every few rows, and `progress`, when set, hears the share of the
// work done, from 0 to 1, as it grows.
struct DetectionRun {
    std::stop_token stop;
    std::function<void(double)> progress;

    // Raises DetectionCancelled once a stop is requested.
    void Check() const
    {
        if (stop.stop_requested())
            throw DetectionCancelled();
    }
    void Report(double done) const
    {
        Check();
        if (progress)
            progress(done);
    }
    // The run of one stage of the work, which takes the share from `from`
    // to `to` of the whole.
    DetectionRun Stage(double from, double to) const
    {
        DetectionRun stage{stop, {}};
        if (progress)
            stage.progress = [whole = progress, from, to](double done) { whole(from + (to - from) * done); };
        return stage;
    }
};

} // namespace tallyra
