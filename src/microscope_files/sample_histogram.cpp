#include "microscope_files/sample_histogram.h"

#include <algorithm>

namespace tallyra {

std::uint64_t SampleHistogram::RankOf(std::uint64_t parts, std::uint64_t whole, std::uint64_t total)
{
    // count / total >= parts / whole, without rounding.
    return std::max<std::uint64_t>(1, (total * parts + whole - 1) / whole);
}

std::uint16_t SampleHistogram::Percentile(std::uint64_t parts, std::uint64_t whole) const
{
    return total_ == 0 ? 0 : ValueOfRank(RankOf(parts, whole, total_));
}

std::uint16_t SampleHistogram::ValueOfRank(std::uint64_t rank) const
{
    std::uint64_t count = 0;
    std::size_t last = 0;
    for (std::size_t value = 0; value < kValues; ++value) {
        if (counts_[value] == 0)
            continue;
        count += counts_[value];
        last = value;
        if (count >= rank)
            break;
    }
    return std::uint16_t(last);
}

std::uint64_t SampleHistogram::CountBelow(std::uint16_t value) const
{
    std::uint64_t count = 0;
    for (std::size_t v = 0; v < value; ++v)
        count += counts_[v];
    return count;
}

} // namespace tallyra
