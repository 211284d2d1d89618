#pragma once

#include "markers/marker_line.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallyra {

// The markers of one count stacked by place: the markers of one class at one
// centre make one stack. They lie on one plane: the matching takes the
// planes of a stack's count apart. A file imported twice or a thousand clicks on one
// spot then cost the matching one node, not a thousand, and every pair
// between two stacks is weighed once. The stacks still go through the whole
// matching: pairing the markers that both counts have at one place first
// can lose pairs (A at -10 and 0, B at 0 and 10, radius 10: only the two
// pairs across make two). Stacks come ordered by centre, row by row, then
// by class.
class MarkerStacks {
public:
    explicit MarkerStacks(std::span<const MarkerLine> markers);

    std::size_t size() const { return tops_.size(); }
    // The class and centre that each stack's markers share.
    std::span<const MarkerLine> Tops() const { return tops_; }
    std::uint32_t Height(std::size_t stack) const { return start_[stack + 1] - start_[stack]; }
    // The indices of the stack's markers in the count, ascending.
    std::span<const std::uint32_t> Members(std::size_t stack) const
    {
        return std::span<const std::uint32_t>(members_).subspan(start_[stack], Height(stack));
    }

private:
    std::vector<MarkerLine> tops_;
    std::vector<std::uint32_t> start_; // of each stack in members_, and the end
    std::vector<std::uint32_t> members_;
};

} // namespace tallyra
