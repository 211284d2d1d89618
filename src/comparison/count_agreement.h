#pragma once

#include "markers/marker_line.h"
#include "comparison/marker_matching.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tallyra {

// How many markers of each class a count holds, in class index order.
using ClassTallies = std::array<std::uint64_t, 4>;
// Pairs by the class of A's marker, then of B's.
using PairTallies = std::array<ClassTallies, 4>;

// How two counts of one picture, A and B, agree in one class or in all.
struct Agreement {
    std::uint64_t inA = 0;
    std::uint64_t inB = 0;
    // Pairs of markers of this class in both counts.
    std::uint64_t matched = 0;
    // Pairs of a marker of this class in A with one of another class in B.
    // Each pair of two classes counts once, in the row of A's class, so that
    // every row and the total hold A = matched + otherClass + onlyInA.
    std::uint64_t otherClass = 0;
    std::uint64_t onlyInA = 0;
    std::uint64_t onlyInB = 0;

    // The Dice coefficient 2 x matched / (A + B): the F1 score of either
    // count taken as the truth. None when neither count has a marker.
    std::optional<double> Dice() const;
};

struct CountAgreement {
    std::array<Agreement, 4> classes; // in class index order
    Agreement total;
    // The confusion table.
    PairTallies pairs{};

    // Cohen's kappa of the pairs' classes: how far the two counts agree on
    // the class of the objects both found beyond what chance gives, from
    // -1 to 1. None when there is no pair, or when every pair is of one
    // class in both counts: chance then agrees as fully as they do, and
    // kappa is undefined.
    std::optional<double> Kappa() const;
    // The F1 score of finding the objects, classes aside: 2 x pairs / (A +
    // B), every pair counted whatever its classes. None when neither count
    // has a marker.
    std::optional<double> DetectionF1() const;
};

// The agreement of two counts from their tallies alone: what the pairs do
// not take of each count is only in it. Whoever keeps the tallies up to
// date edit by edit thus has the agreement without going over the markers.
CountAgreement AgreementOf(const ClassTallies &inA, const ClassTallies &inB, const PairTallies &pairs);

// Tells the counts apart by their pairs, as MatchMarkers made them.
CountAgreement CompareCounts(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                             std::span<const MarkerPair> pairs);

} // namespace tallyra
