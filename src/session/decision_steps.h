#pragma once

#include "comparison/second_count.h"
#include "proposals/proposal_book.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallyra {

// One thing open to decide over the picture: a proposal's ring or a
// disagreement with the second count, at its place.
struct OpenDecision {
    // At one place, a disagreement comes before a proposal.
    enum class Kind { Disagreement, Proposal };
    Kind kind = Kind::Proposal;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The proposal's id, for a proposal.
    std::uint32_t proposal = 0;
    // The disagreement, for one.
    Disagreement disagreement{};

    friend bool operator==(const OpenDecision &, const OpenDecision &) = default;
};

OpenDecision ProposalDecision(const ProposalBook &book, std::uint32_t id);
OpenDecision DisagreementDecision(const Disagreement &disagreement);

// The one list of everything open to decide, by row then column, then a
// disagreement's kind: the open rings of a book, which may be absent, and
// the open disagreements with a second count on the plane shown (in the
// order of SecondCount::Disagreements()). It holds nothing of its own, so
// each step reads both where they stand after the last decision.
class DecisionSteps {
public:
    DecisionSteps(const ProposalBook *book, std::span<const Disagreement> disagreements)
        : book_(book), disagreements_(disagreements)
    {}

    // The next (`step` 1) or previous (-1) thing after `from`, or the first
    // or last without one, going round at the ends; none when nothing is open.
    std::optional<OpenDecision> Step(const std::optional<OpenDecision> &from, int step) const;
    // Whether the thing is still open to decide.
    bool StillOpen(const OpenDecision &decision) const;
    // Everything open, and where an open thing comes among it, from 1.
    std::size_t size() const;
    std::size_t PlaceOf(const OpenDecision &decision) const;

private:
    std::optional<OpenDecision> Next(const OpenDecision &from) const;
    std::optional<OpenDecision> Previous(const OpenDecision &from) const;

    const ProposalBook *book_;
    std::span<const Disagreement> disagreements_;
};

} // namespace tallyra
