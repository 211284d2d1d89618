#include "marker_formats/marker_file_writing.h"
#include "comparison/count_agreement.h"
#include "comparison/decisions_file.h"
#include "comparison/disagreement_decisions.h"
#include "comparison/marker_matching.h"
#include "comparison/merged_count.h"
#include "marker_input.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

using namespace tallyra;

namespace {

// Few enough that a group of every marker stays quick to solve and small
// counts can be checked against every assignment.
constexpr std::size_t kMostMarkers = 64;
constexpr std::size_t kMostTriedByHand = 6;

double Distance(const MarkerLine &a, const MarkerLine &b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Exact: at the largest radius a double cannot tell the squares of centres
// a few pixels off the circle from its own. Markers pair on one plane only.
bool Within(const MarkerLine &a, const MarkerLine &b, std::int32_t radius)
{
    if (a.plane != b.plane)
        return false;
    using Wide = unsigned __int128;
    const auto square = [](std::int64_t d) {
        const auto magnitude = Wide(d < 0 ? -d : d);
        return magnitude * magnitude;
    };
    return square(std::int64_t(a.x) - b.x) + square(std::int64_t(a.y) - b.y) <= square(radius);
}

// What a matching achieves: its pairs, those of one class, their distance.
struct Achieved {
    std::size_t pairs = 0;
    std::size_t ofOneClass = 0;
    double distance = 0.0;

    void Add(const MarkerLine &a, const MarkerLine &b)
    {
        ++pairs;
        ofOneClass += a.markerClass == b.markerClass ? 1 : 0;
        distance += Distance(a, b);
    }
    bool BetterThan(const Achieved &o) const
    {
        if (pairs != o.pairs)
            return pairs > o.pairs;
        if (ofOneClass != o.ofOneClass)
            return ofOneClass > o.ofOneClass;
        return distance < o.distance;
    }
};

// The best over every assignment.
Achieved Best(const std::vector<MarkerLine> &a, const std::vector<MarkerLine> &b, std::int32_t radius)
{
    std::vector<std::size_t> slots(std::max(a.size(), b.size()));
    std::iota(slots.begin(), slots.end(), 0);
    Achieved best;
    do {
        Achieved tried;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (slots[i] < b.size() && Within(a[i], b[slots[i]], radius))
                tried.Add(a[i], b[slots[i]]);
        if (tried.BetterThan(best))
            best = tried;
    } while (std::next_permutation(slots.begin(), slots.end()));
    return best;
}

// The merged count as --merge writes it: every pair at A's centre in the
// preferred observer's class, in A's order, and with `withUnpaired` A's
// unpaired markers in that order and B's after them; its file reads back the
// same.
void CheckMerged(const std::vector<MarkerLine> &a, const std::vector<MarkerLine> &b,
                 const std::vector<MarkerPair> &pairs, PreferredCount prefer, bool withUnpaired)
{
    const std::vector<MarkerLine> merged = MergedCount(a, b, pairs, prefer, withUnpaired);
    std::vector<std::optional<std::size_t>> partnerOfA(a.size());
    std::vector<bool> pairedB(b.size());
    for (const MarkerPair &p : pairs) {
        partnerOfA[p.a] = p.b;
        pairedB[p.b] = true;
    }
    std::vector<MarkerLine> expected;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (partnerOfA[i])
            expected.push_back({prefer == PreferredCount::A ? a[i].markerClass : b[*partnerOfA[i]].markerClass, a[i].x,
                                a[i].y, a[i].plane});
        else if (withUnpaired)
            expected.push_back(a[i]);
    }
    for (std::size_t j = 0; j < b.size(); ++j)
        if (withUnpaired && !pairedB[j])
            expected.push_back(b[j]);
    if (merged != expected)
        fuzzing::Finding("the merged count is not the pairs and the unpaired markers asked for");
    MarkerWriting writing;
    writing.image = "a.bmp";
    if (fuzzing::MarkerLinesOf(MarkerFileBytes(merged, writing), merged.size() + 1) != merged)
        fuzzing::Finding("the merged count's file reads back otherwise");
}

// Every disagreement decided, each as the window decides it: keeping this
// count's side everywhere merges into A as it is, taking the other's into
// the pairs of B's class and B's lone markers; the decisions settle one
// disagreement each and read back from their file as written.
void CheckDecided(const std::vector<MarkerLine> &a, const std::vector<MarkerLine> &b,
                  const std::vector<MarkerPair> &pairs)
{
    std::vector<std::optional<std::size_t>> partnerOfA(a.size());
    std::vector<bool> pairedB(b.size());
    for (const MarkerPair &p : pairs) {
        partnerOfA[p.a] = p.b;
        pairedB[p.b] = true;
    }
    std::vector<Dispute> disputes;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!partnerOfA[i] || a[i].markerClass != b[*partnerOfA[i]].markerClass)
            disputes.push_back({i, partnerOfA[i]});
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!pairedB[j])
            disputes.push_back({std::nullopt, j});
    std::vector<MarkerLine> theOthers;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (partnerOfA[i])
            theOthers.push_back({b[*partnerOfA[i]].markerClass, a[i].x, a[i].y});
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!pairedB[j])
            theOthers.push_back(b[j]);
    for (const DecidedSide side : {DecidedSide::This, DecidedSide::Other}) {
        std::vector<Decision> decisions;
        for (const Dispute &d : disputes)
            decisions.push_back(DecisionOn(a, b, d, side));
        const Settlement settlement = Settle(a, b, pairs, decisions);
        if (settlement.undecided != 0 || settlement.Decided() != decisions.size()
            || std::count(settlement.outcomes.begin(), settlement.outcomes.end(), DecisionOutcome::Settles)
                   != std::ptrdiff_t(decisions.size()))
            fuzzing::Finding("a disagreement decided is left undecided");
        for (const Dispute &d : disputes)
            if (settlement.SideOf(d) != side)
                fuzzing::Finding("a disagreement takes another side than decided");
        const auto merged = MergedCount(a, b, pairs, PreferredCount::A, side == DecidedSide::Other, settlement);
        if (merged != (side == DecidedSide::This ? a : theOthers))
            fuzzing::Finding("the merge does not follow the decisions");
        if (ParseDecisions(DecisionsText(decisions)) != decisions)
            fuzzing::Finding("the decisions read back otherwise");
    }
}

} // namespace

// The first byte is the radius (255 for the largest there is); the second
// picks the merge (bit 0: B's class wins a pair of two classes, bit 1: the
// unpaired markers are kept); the rest is two marker files, A before the
// first "|" and B after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int32_t radius = data[0] == 255 ? INT_MAX : data[0];
    const PreferredCount prefer = (data[1] & 1) != 0 ? PreferredCount::B : PreferredCount::A;
    const bool withUnpaired = (data[1] & 2) != 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::size_t split = std::min(text.find('|'), text.size());
    const auto a = fuzzing::MarkerLinesOf(text.substr(0, split), kMostMarkers);
    const auto b = fuzzing::MarkerLinesOf(text.substr(std::min(split + 1, text.size())), kMostMarkers);

    const std::vector<MarkerPair> pairs = MatchMarkers(a, b, radius);
    std::vector<bool> pairedA(a.size()), pairedB(b.size());
    Achieved found;
    for (const MarkerPair &p : pairs) {
        if (p.a >= a.size() || p.b >= b.size() || pairedA[p.a] || pairedB[p.b])
            fuzzing::Finding("a marker out of range or paired twice");
        if (!Within(a[p.a], b[p.b], radius))
            fuzzing::Finding("a pair farther apart than the radius");
        pairedA[p.a] = pairedB[p.b] = true;
        found.Add(a[p.a], b[p.b]);
    }
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (!pairedA[i] && !pairedB[j] && Within(a[i], b[j], radius))
                fuzzing::Finding("two markers within the radius left alone");
    if (a.size() <= kMostTriedByHand && b.size() <= kMostTriedByHand) {
        const Achieved best = Best(a, b, radius);
        if (found.pairs != best.pairs || found.ofOneClass != best.ofOneClass
            || std::fabs(found.distance - best.distance) > 1e-6 * std::max(1.0, best.distance))
            fuzzing::Finding("fewer pairs, fewer of one class or more distance than the best assignment");
    }

    const CountAgreement agreement = CompareCounts(a, b, pairs);
    const Agreement &total = agreement.total;
    if (total.inA != a.size() || total.inB != b.size() || total.inB != total.matched + total.otherClass + total.onlyInB)
        fuzzing::Finding("the totals do not add up");
    std::uint64_t confused = 0;
    for (std::size_t c = 0; c < agreement.classes.size(); ++c) {
        const Agreement &row = agreement.classes[c];
        if (row.inA != row.matched + row.otherClass + row.onlyInA || agreement.pairs[c][c] != row.matched)
            fuzzing::Finding("a class row does not add up");
        for (std::uint64_t count : agreement.pairs[c])
            confused += count;
        const auto dice = row.Dice();
        if (dice.has_value() != (row.inA + row.inB > 0) || (dice && (*dice < 0.0 || *dice > 1.0)))
            fuzzing::Finding("a Dice coefficient outside 0 ... 1, or one for a class that no count has");
    }
    if (confused != pairs.size())
        fuzzing::Finding("the confusion table does not hold every pair once");
    const auto kappa = agreement.Kappa();
    if ((pairs.empty() && kappa) || (kappa && (!(*kappa >= -1.0) || *kappa > 1.0)))
        fuzzing::Finding("a kappa outside -1 ... 1, or one without a pair");
    const auto detection = agreement.DetectionF1();
    if (detection.has_value() != (total.inA + total.inB > 0)
        || (detection && (*detection < 0.0 || *detection > 1.0 || total.Dice().value_or(0.0) > *detection)))
        fuzzing::Finding("a detection score outside 0 ... 1, below the Dice coefficient, or one without markers");
    CheckMerged(a, b, pairs, prefer, withUnpaired);
    CheckDecided(a, b, pairs);
    return 0;
}
