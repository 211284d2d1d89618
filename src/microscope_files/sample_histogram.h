#pragma once

#include <cstdint>
#include <vector>

namespace tallyra {

// How often each 16-bit sample value occurs.
class SampleHistogram {
public:
    SampleHistogram() : counts_(kValues, 0) {}

    void Add(std::uint16_t value)
    {
        ++counts_[value];
        ++total_;
    }
    std::uint64_t total() const { return total_; }
    // The smallest value that at least `parts` of `whole` of the samples do
    // not exceed; 0 without samples.
    std::uint16_t Percentile(std::uint64_t parts, std::uint64_t whole) const;
    // The value of the `rank`th smallest sample, counting from 1; the largest
    // value held when there are fewer samples.
    std::uint16_t ValueOfRank(std::uint64_t rank) const;
    // How many samples are smaller than `value`.
    std::uint64_t CountBelow(std::uint16_t value) const;

    // The rank of the smallest sample that at least `parts` of `whole` of
    // `total` samples do not exceed: at least 1.
    static std::uint64_t RankOf(std::uint64_t parts, std::uint64_t whole, std::uint64_t total);

private:
    static constexpr std::size_t kValues = 65536;

    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
};

} // namespace tallyra
