#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyra::batch {

// Appends the columns R, G, B, K and total of a table row.
inline void AppendClassCounts(std::vector<std::string> &row, const std::array<std::uint64_t, 4> &counts)
{
    std::uint64_t total = 0;
    for (std::uint64_t count : counts) {
        row.push_back(std::to_string(count));
        total += count;
    }
    row.push_back(std::to_string(total));
}

} // namespace tallyra::batch
