#include "comparison/disagreement_decisions.h"

#include <algorithm>
#include <tuple>

namespace tallyra {

namespace {

// What names a disagreement: its place and the class of each count's
// marker, -1 for a count without one.
using Subject = std::tuple<std::int32_t, std::int32_t, int, int>;

int ClassKey(std::optional<MarkerClass> c) { return c ? ClassIndex(*c) : -1; }

Subject SubjectOf(const Decision &d) { return {d.x, d.y, ClassKey(d.thisClass), ClassKey(d.otherClass)}; }

struct Entry {
    Subject subject;
    Dispute dispute;
};

// A marker of a pair of one class, by its centre and class.
using AgreedMarker = std::tuple<std::int32_t, std::int32_t, int>;

AgreedMarker AgreedOf(const MarkerLine &m) { return {m.x, m.y, ClassIndex(m.markerClass)}; }

} // namespace

Decision DecisionOn(std::span<const MarkerLine> thisCount, std::span<const MarkerLine> otherCount,
                    const Dispute &dispute, DecidedSide side)
{
    Decision decision;
    decision.side = side;
    if (dispute.inOther) {
        const MarkerLine &other = otherCount[*dispute.inOther];
        decision.x = other.x;
        decision.y = other.y;
        decision.otherClass = other.markerClass;
    }
    if (dispute.inThis) {
        const MarkerLine &own = thisCount[*dispute.inThis];
        decision.x = own.x;
        decision.y = own.y;
        decision.thisClass = own.markerClass;
    }
    return decision;
}

std::optional<DecidedSide> Settlement::SideOf(const Dispute &dispute) const
{
    if (dispute.inThis)
        return *dispute.inThis < ofThis.size() ? ofThis[*dispute.inThis] : std::nullopt;
    if (dispute.inOther)
        return *dispute.inOther < ofOther.size() ? ofOther[*dispute.inOther] : std::nullopt;
    return std::nullopt;
}

std::size_t Settlement::Decided() const
{
    return std::size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                     [](DecisionOutcome outcome) { return outcome != DecisionOutcome::Stray; }));
}

Settlement Settle(std::span<const MarkerLine> thisCount, std::span<const MarkerLine> otherCount,
                  std::span<const MarkerPair> pairs, std::span<const Decision> decisions)
{
    std::vector<std::optional<std::size_t>> partnerOfThis(thisCount.size());
    std::vector<bool> otherPaired(otherCount.size(), false);
    std::vector<AgreedMarker> agreedInThis;
    std::vector<AgreedMarker> agreedInOther;
    for (const MarkerPair &p : pairs) {
        partnerOfThis[p.a] = p.b;
        otherPaired[p.b] = true;
        if (thisCount[p.a].markerClass == otherCount[p.b].markerClass) {
            agreedInThis.push_back(AgreedOf(thisCount[p.a]));
            agreedInOther.push_back(AgreedOf(otherCount[p.b]));
        }
    }
    std::sort(agreedInThis.begin(), agreedInThis.end());
    std::sort(agreedInOther.begin(), agreedInOther.end());

    // In the counts' order within each subject, so that alike
    // disagreements are settled first to last.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < thisCount.size(); ++i) {
        const auto partner = partnerOfThis[i];
        if (!partner || thisCount[i].markerClass != otherCount[*partner].markerClass) {
            const Dispute dispute{i, partner};
            entries.push_back({SubjectOf(DecisionOn(thisCount, otherCount, dispute, DecidedSide::This)), dispute});
        }
    }
    for (std::size_t j = 0; j < otherCount.size(); ++j)
        if (!otherPaired[j]) {
            const Dispute dispute{std::nullopt, j};
            entries.push_back({SubjectOf(DecisionOn(thisCount, otherCount, dispute, DecidedSide::This)), dispute});
        }
    const auto bySubject = [](const Entry &l, const Entry &r) { return l.subject < r.subject; };
    std::stable_sort(entries.begin(), entries.end(), bySubject);

    // A decision that finds no disagreement of its subject was carried
    // out where this count has the other's side there.
    const auto carriedOut = [&](const Decision &d) {
        if (d.side != DecidedSide::Other)
            return false;
        if (!d.otherClass)
            return d.thisClass.has_value();
        // A pair now of the other's class, by this count's marker or, for
        // the other's lone marker, by that one.
        const std::vector<AgreedMarker> &agreed = d.thisClass ? agreedInThis : agreedInOther;
        return std::binary_search(agreed.begin(), agreed.end(), AgreedMarker{d.x, d.y, ClassIndex(*d.otherClass)});
    };

    Settlement settlement;
    settlement.ofThis.resize(thisCount.size());
    settlement.ofOther.resize(otherCount.size());
    settlement.outcomes.reserve(decisions.size());
    // How many of the disagreements of the subject that starts at an entry
    // are settled.
    std::vector<std::size_t> settledFrom(entries.size(), 0);
    std::size_t settled = 0;
    for (const Decision &decision : decisions) {
        const auto [first, last] =
            std::equal_range(entries.begin(), entries.end(), Entry{SubjectOf(decision), {}}, bySubject);
        if (first == last) {
            settlement.outcomes.push_back(carriedOut(decision) ? DecisionOutcome::CarriedOut : DecisionOutcome::Stray);
            continue;
        }
        std::size_t &taken = settledFrom[std::size_t(first - entries.begin())];
        if (taken == std::size_t(last - first)) {
            settlement.outcomes.push_back(DecisionOutcome::Stray);
            continue;
        }
        const Dispute &dispute = first[std::ptrdiff_t(taken++)].dispute;
        (dispute.inThis ? settlement.ofThis[*dispute.inThis] : settlement.ofOther[*dispute.inOther]) = decision.side;
        settlement.outcomes.push_back(DecisionOutcome::Settles);
        ++settled;
    }
    settlement.undecided = entries.size() - settled;
    return settlement;
}

} // namespace tallyra
