#include "marker_input.h"
#include "markers/count_agreement.h"
#include "markers/marker_matching.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

using namespace tallyra;

namespace {

// Few enough that a group of every marker stays quick to solve and small
// counts can be checked against every assignment.
constexpr std::size_t kMostMarkers = 64;
constexpr std::size_t kMostTriedByHand = 6;

double Distance(const MarkerLine &a, const MarkerLine &b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

bool Within(const MarkerLine &a, const MarkerLine &b, std::int32_t radius)
{
    const double dx = double(a.x) - b.x;
    const double dy = double(a.y) - b.y;
    return dx * dx + dy * dy <= double(radius) * radius;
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

} // namespace

// The first byte is the radius (255 for the largest there is); the rest is
// two marker files, A before the first "|" and B after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t radius = data[0] == 255 ? INT_MAX : data[0];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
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
    return 0;
}
