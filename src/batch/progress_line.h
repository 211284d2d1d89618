#pragma once

#include <cstddef>
#include <string>

namespace tallyra::batch {

// "label: done/total files" on standard error, rewritten in place. Shown only
// for more than a few files and only on a terminal, so that logs and pipes
// get no carriage returns; not when the rows go to that terminal too, where
// they show the progress themselves and the line would break them up.
class ProgressLine {
public:
    ProgressLine(std::string label, std::size_t total);
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void Done(std::size_t count);
    // Blanks the line, so that a message written next starts on a clean
    // line; the next Done shows the progress again.
    void Clear();

private:
    std::string label_;
    std::size_t total_;
    bool shown_;
    int written_ = 0;
};

} // namespace tallyra::batch
