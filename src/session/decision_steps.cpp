/*
 * Merges the open proposals and the open disagreements into one ring ordered by row, column and
 * kind, without building a joint list. Next and Previous each take one candidate from either
 * source, going round at the ends, and Nearest picks between them. Everything rests on Key, and
 * the disagreements must already be sorted by it, since they are searched by bisection.
 */
#include "session/decision_steps.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tallyra {

namespace {

// The order of the list: by row, then column, then a disagreement's kind,
// proposals after every kind of disagreement.
auto Key(const OpenDecision &d)
{
    const int rank = d.kind == OpenDecision::Kind::Proposal ? 3 : int(d.disagreement.kind);
    return std::tuple(d.y, d.x, rank);
}

auto Key(const Disagreement &d) { return Key(DisagreementDecision(d)); }

// Of the candidates after `from` in the list going round, the nearest: one
// that did not go round before one that did.
std::optional<OpenDecision> Nearest(const OpenDecision &from, const std::optional<OpenDecision> &a,
                                    const std::optional<OpenDecision> &b, bool forward)
{
    // With one source empty the other's candidate stands, and with both empty the result is none.
    if (!a || !b)
        return a ? a : b;
    // A candidate with the same key as `from` counts as gone round, since it is reached only after
    // a full circle. Going forward from row 10, row 12 has not gone round and row 4 has, so row 12
    // wins.
    const auto wrapped = [&](const OpenDecision &d) { return forward ? !(Key(from) < Key(d)) : !(Key(d) < Key(from)); };
    if (wrapped(*a) != wrapped(*b))
        return wrapped(*a) ? b : a;
    // On the same side of `from`: forward the first in the list, backward
    // the last.
    const bool aFirst = forward ? Key(*a) < Key(*b) : Key(*b) < Key(*a);
    return aFirst ? a : b;
}

} // namespace

OpenDecision ProposalDecision(const ProposalBook &book, std::uint32_t id)
{
    const MarkerLine &at = book.At(id).line;
    // The disagreement stays default here, as the id stays 0 for a disagreement, so `kind` must be
    // checked before either is read.
    return {OpenDecision::Kind::Proposal, at.x, at.y, id, {}};
}

OpenDecision DisagreementDecision(const Disagreement &disagreement)
{
    return {OpenDecision::Kind::Disagreement, disagreement.x, disagreement.y, 0, disagreement};
}

std::optional<OpenDecision> DecisionSteps::Step(const std::optional<OpenDecision> &from, int step) const
{
    // Before the first step, from a place before every other.
    constexpr auto kEdge = std::numeric_limits<std::int32_t>::min();
    constexpr auto kFarEdge = std::numeric_limits<std::int32_t>::max();
    // Only the sign of `step` counts, and 0 goes back. With no `from`, the made-up edge place
    // leads to the first item going forward and the last going back.
    if (step > 0)
        return Next(from ? *from : OpenDecision{OpenDecision::Kind::Disagreement, kEdge, kEdge, 0, {}});
    return Previous(from ? *from : OpenDecision{OpenDecision::Kind::Proposal, kFarEdge, kFarEdge, 0, {}});
}

std::optional<OpenDecision> DecisionSteps::Next(const OpenDecision &from) const
{
    std::optional<OpenDecision> disagreement;
    if (disagreements_ && !disagreements_->empty()) {
        const auto &all = *disagreements_;
        // The upper bound passes over a disagreement equal to `from`, so a step never stays on it
        // while another is there.
        const auto next = std::upper_bound(all.begin(), all.end(), Key(from),
                                           [](const auto &key, const Disagreement &d) { return key < Key(d); });
        disagreement = DisagreementDecision(next == all.end() ? all.front() : *next);
    }
    std::optional<OpenDecision> proposal;
    // A proposal at the very point of a disagreement sorts after it, so leaving a disagreement
    // must still find that proposal, while leaving a proposal must move past its own point.
    if (book_)
        if (const auto id = book_->OpenAfter(from.x, from.y, from.kind == OpenDecision::Kind::Disagreement))
            proposal = ProposalDecision(*book_, *id);
    return Nearest(from, disagreement, proposal, true);
}

std::optional<OpenDecision> DecisionSteps::Previous(const OpenDecision &from) const
{
    std::optional<OpenDecision> disagreement;
    if (disagreements_ && !disagreements_->empty()) {
        const auto &all = *disagreements_;
        const auto first = std::lower_bound(all.begin(), all.end(), Key(from),
                                            [](const Disagreement &d, const auto &key) { return Key(d) < key; });
        disagreement = DisagreementDecision(first == all.begin() ? all.back() : *(first - 1));
    }
    std::optional<OpenDecision> proposal;
    // At the same point no proposal comes before a disagreement, so the flag is false whichever
    // kind is left.
    if (book_)
        if (const auto id = book_->OpenBefore(from.x, from.y, false))
            proposal = ProposalDecision(*book_, *id);
    return Nearest(from, disagreement, proposal, false);
}

bool DecisionSteps::StillOpen(const OpenDecision &decision) const
{
    // The id is checked against the book's size before IsOpen is asked about it.
    if (decision.kind == OpenDecision::Kind::Proposal)
        return book_ && decision.proposal < book_->size() && book_->IsOpen(decision.proposal);
    if (!disagreements_)
        return false;
    const auto &all = *disagreements_;
    // Found by row, column and kind alone, so a disagreement matched afresh with the same key
    // still counts as open.
    return std::binary_search(all.begin(), all.end(), decision.disagreement,
                              [](const Disagreement &l, const Disagreement &r) { return Key(l) < Key(r); });
}

std::size_t DecisionSteps::size() const
{
    return (book_ ? book_->Tally().open : 0) + (disagreements_ ? disagreements_->size() : 0);
}

std::size_t DecisionSteps::PlaceOf(const OpenDecision &decision) const
{
    std::size_t before = 0;
    if (disagreements_) {
        const auto &all = *disagreements_;
        before += std::size_t(std::lower_bound(all.begin(), all.end(), Key(decision),
                                               [](const Disagreement &d, const auto &key) { return Key(d) < key; })
                              - all.begin());
    }
    // Proposals at the place of a disagreement come after it.
    if (book_)
        before += book_->OpenBeforePlace(decision.x, decision.y);
    // Places count from 1: with three disagreements and two open proposals before it, the decision
    // is the sixth.
    return before + 1;
}

} // namespace tallyra
