#include "microscope_files/sample_histogram.h"

namespace tallyra {

std::uint16_t SampleHistogram::Percentile(std::uint64_t parts, std::uint64_t whole) const
{
    // count / total >= parts / whole, without rounding.
    std::uint64_t count = 0;
    for (std::size_t value = 0; value < kValues; ++value) {
        count += counts_[value];
        if (count > 0 && count * whole >= total_ * parts)
            return std::uint16_t(value);
    }
    return 0;
}

} // namespace tallyra
