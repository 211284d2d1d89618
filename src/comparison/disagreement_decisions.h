#pragma once

#include "markers/marker_class.h"
#include "markers/marker_line.h"
#include "comparison/marker_matching.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallyra {

// One disagreement of two counts of a picture, this one and the other, by
// the markers in it: a marker of one count that has no partner in the
// other, or a pair of two classes. Indices are into the counts matched.
struct Dispute {
    std::optional<std::size_t> inThis;
    std::optional<std::size_t> inOther;

    friend bool operator==(const Dispute &, const Dispute &) = default;
};

// Whose side a decision on a disagreement takes.
enum class DecidedSide {
    // This count stays as it is: its lone marker kept, the other's lone
    // marker left out, a pair of its class.
    This,
    // The other count's side: its lone marker added, this count's lone
    // marker removed, a pair of the other's class.
    Other,
};

// A decision on a disagreement, as the decisions file keeps it: the place
// (the centre of this count's marker, or of the other's where this count
// has none), the class of each count's marker there (none where a count
// has no marker) and the side taken. Places and classes name the
// disagreement, so that a decision still finds it in the files saved.
struct Decision {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::optional<MarkerClass> thisClass;
    std::optional<MarkerClass> otherClass;
    DecidedSide side = DecidedSide::This;

    friend bool operator==(const Decision &, const Decision &) = default;
};

// The decision to take `side` on `dispute` of the two counts.
Decision DecisionOn(std::span<const MarkerLine> thisCount, std::span<const MarkerLine> otherCount,
                    const Dispute &dispute, DecidedSide side);

// What a decision does to the two counts it is laid on.
enum class DecisionOutcome {
    // It decides one of their disagreements.
    Settles,
    // It takes the other's side where this count already has: the lone
    // marker of the other is paired with one of its class, this count's
    // lone marker is gone, or the pair is of the other's class. Decided
    // and done, so a count saved after its decisions were carried out
    // still takes them.
    CarriedOut,
    // It names no disagreement left to settle (none of its place and
    // classes, or only ones that decisions before it settled), and this
    // count does not have the other's side there either.
    Stray,
};

// Decisions laid on two counts and their matching (MatchMarkers, this
// count first). Each decision settles the first disagreement of its place
// and classes that no decision before it settled; disagreements of one
// place and classes are alike, markers of one class at one centre.
struct Settlement {
    // The side decided for each marker of this count that is in a
    // disagreement (alone, or of a pair of two classes), and for each lone
    // marker of the other; none where undecided, and for the rest.
    std::vector<std::optional<DecidedSide>> ofThis;
    std::vector<std::optional<DecidedSide>> ofOther;
    // Decision by decision.
    std::vector<DecisionOutcome> outcomes;
    // The disagreements that no decision settles.
    std::size_t undecided = 0;

    std::optional<DecidedSide> SideOf(const Dispute &dispute) const;
    // The decisions that settle a disagreement or were carried out, so
    // that a read-out tells "decided N of N + undecided".
    std::size_t Decided() const;
};

Settlement Settle(std::span<const MarkerLine> thisCount, std::span<const MarkerLine> otherCount,
                  std::span<const MarkerPair> pairs, std::span<const Decision> decisions);

} // namespace tallyra
