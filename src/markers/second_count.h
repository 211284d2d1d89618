#pragma once

#include "markers/comparison_marks.h"
#include "markers/count_agreement.h"
#include "markers/marker_line.h"
#include "markers/marker_matching.h"
#include "markers/marker_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// Where the store's count (here, A) and a second observer's (there, B)
// disagree: a marker only one of them placed, or a pair of two classes,
// at the place of here's marker of the pair.
struct Disagreement {
    enum class Kind { OnlyHere, OnlyThere, TwoClasses };
    Kind kind;
    std::int32_t x;
    std::int32_t y;

    friend bool operator==(const Disagreement &, const Disagreement &) = default;
};

// A second observer's count laid over the store's and matched with it as
// `tallyra-batch compare` matches two counts (MatchMarkers at `radius`, the
// store's markers as A at their centres, the second count as B), so the
// overlay tells what compare tells of the same counts.
class SecondCount {
public:
    SecondCount(std::vector<MarkerLine> there, std::int32_t radius = kDefaultMatchRadius);

    std::int32_t Radius() const { return radius_; }
    const std::vector<MarkerLine> &There() const { return there_; }

    // Matches the store's markers afresh; each edit of the store asks for it.
    void Match(const MarkerStore &store);

    const std::vector<MarkerLine> &Here() const { return here_; }
    const std::vector<MarkerPair> &Pairs() const { return pairs_; }
    const CountAgreement &Agreement() const { return agreement_; }
    // By y, then x, then kind: the order the disagreements are stepped in.
    const std::vector<Disagreement> &Disagreements() const { return disagreements_; }
    // What the overlay draws over the store's markers, bottom first: the
    // second count's paired markers as rings of their class, then the
    // unpaired markers as UnpairedMarks marks them; centres clamped to the
    // store's bounds, as compare's picture clamps them.
    const std::vector<ComparisonMark> &Marks() const { return marks_; }

    // The first disagreement after the place (x, y) in the order of
    // Disagreements(), or before it, going round at the end; none when there
    // is none.
    std::optional<Disagreement> After(std::int32_t x, std::int32_t y) const;
    std::optional<Disagreement> Before(std::int32_t x, std::int32_t y) const;

private:
    std::vector<MarkerLine> there_;
    std::int32_t radius_;
    std::vector<MarkerLine> here_;
    std::vector<MarkerPair> pairs_;
    CountAgreement agreement_;
    std::vector<Disagreement> disagreements_;
    std::vector<ComparisonMark> marks_;
};

} // namespace tallyra
