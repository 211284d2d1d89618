#include "batch/progress_line.h"

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace tallyra::batch {

namespace {

constexpr std::size_t kFewFiles = 3;

} // namespace

ProgressLine::ProgressLine(std::string label, std::size_t total)
    : label_(std::move(label)), total_(total),
      shown_(total > kFewFiles && ::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 0)
{}

ProgressLine::~ProgressLine()
{
    if (shown_)
        std::fputc('\n', stderr);
}

void ProgressLine::Done(std::size_t count)
{
    if (shown_)
        written_ = std::fprintf(stderr, "\r%s: %zu/%zu files", label_.c_str(), count, total_);
}

void ProgressLine::Clear()
{
    if (shown_ && written_ > 0) {
        std::fprintf(stderr, "\r%*s\r", written_, "");
        written_ = 0;
    }
}

} // namespace tallyra::batch
