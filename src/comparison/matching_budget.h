#pragma once

#include <cstdint>

namespace tallyra {

// Bounds the memory and time of matching two counts, whatever their markers.
// Matching is quick while few markers lie within the radius of each other;
// many distinct places crowded within one radius make it grow with the
// square of their number and more. Beyond these bounds it stops with a
// message rather than fill the memory or run for hours.
class MatchingBudget {
public:
    // Pairs of stacks within the radius, each kept in 24 bytes.
    static constexpr std::uint64_t kMostPairs = std::uint64_t(1) << 22;
    // Distance checks, and nodes and edges met by the searches: about ten
    // seconds. Counts of a full store, 65,535 markers each, take a million
    // steps at radius 10 and a few million at radius 40.
    static constexpr std::uint64_t kMostSteps = std::uint64_t(1) << 28;

    explicit MatchingBudget(std::int32_t radius) : radius_(radius) {}

    void Spend(std::uint64_t steps)
    {
        spent_ += steps;
        if (spent_ > kMostSteps)
            Exceeded();
    }
    void CheckPairs(std::uint64_t pairs) const
    {
        if (pairs > kMostPairs)
            Exceeded();
    }

private:
    // Raises "Too many markers lie within R pixels of each other to match
    // them; a smaller radius helps".
    [[noreturn]] void Exceeded() const;

    std::int32_t radius_;
    std::uint64_t spent_ = 0;
};

} // namespace tallyra
