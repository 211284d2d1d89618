#pragma once

#include "markers/marker_line.h"
#include "markers/marker_store.h"
#include "comparison/comparison_marks.h"
#include "comparison/count_agreement.h"
#include "comparison/disagreement_decisions.h"
#include "comparison/marker_matching.h"
#include "comparison/place_cells.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallyra {

// Where the store's count (here, A) and a second observer's (there, B)
// disagree: a marker only one of them placed, or a pair of two classes,
// at the place of here's marker of the pair, on its plane.
struct Disagreement {
    enum class Kind { OnlyHere, OnlyThere, TwoClasses };
    Kind kind;
    std::int32_t x;
    std::int32_t y;
    MarkerPlane plane{};

    friend bool operator==(const Disagreement &, const Disagreement &) = default;
};

// Of disagreements by y, then x, then kind, the first after the place
// (x, y), or before it, going round at the end; none of none.
std::optional<Disagreement> DisagreementAfter(std::span<const Disagreement> list, std::int32_t x, std::int32_t y);
// Of disagreements in the order of SecondCount::Disagreements(), those on
// the plane.
std::span<const Disagreement> DisagreementsOnPlane(std::span<const Disagreement> list, const MarkerPlane &plane);
std::optional<Disagreement> DisagreementBefore(std::span<const Disagreement> list, std::int32_t x, std::int32_t y);

// A second observer's count laid over the store's and matched with it as
// `tallyra-batch compare` matches two counts (MatchMarkers at `radius`, the
// store's markers as A at their centres, the second count as B), so the
// overlay tells what compare tells of the same counts. Markers pair only
// on one plane.
//
// Following a store, it matches again after each edit only the markers the
// edit can pair anew. The best matching is the best matching of each group
// of markers that pairs within the radius link, each group on its own, and
// an edit changes only the groups that hold the marker, where it is now,
// or the second count's markers within the radius of where it was. Those
// groups are matched as MatchMarkers matches them within the whole, their
// markers kept in their order, so the result is what a full match gives,
// pair for pair. A change of many markers at once is matched afresh.
class SecondCount : private MarkerStoreListener {
public:
    SecondCount(std::vector<MarkerLine> there, std::int32_t radius = kDefaultMatchRadius);
    ~SecondCount() override;
    // The store holds on to it while it follows.
    SecondCount(const SecondCount &) = delete;
    SecondCount &operator=(const SecondCount &) = delete;

    std::int32_t Radius() const { return radius_; }
    const std::vector<MarkerLine> &There() const { return there_; }

    // Matches the store's markers afresh.
    void Match(const MarkerStore &store);
    // Matches the store's markers and from then on follows its edits, as
    // long as the count lives; the store must outlive it.
    void Follow(MarkerStore &store);
    // Whether an edit of the followed store changed too much to follow, so
    // that what the count holds is out of date until CatchUp.
    bool Behind() const { return behind_; }
    // Matches the followed store afresh if the count is behind it.
    void CatchUp();

    const std::vector<MarkerLine> &Here() const { return here_; }
    const std::vector<MarkerPair> &Pairs() const { return pairs_; }
    const CountAgreement &Agreement() const { return agreement_; }
    // By plane, then y, then x, then kind: the order the disagreements are
    // stepped in.
    const std::vector<Disagreement> &Disagreements() const { return disagreements_; }
    // Those of one plane, in that order.
    std::span<const Disagreement> DisagreementsOn(const MarkerPlane &plane) const;
    // What the overlay draws over the store's markers, bottom first: the
    // second count's paired markers as rings of their class, then the
    // unpaired markers as UnpairedMarks marks them; centres clamped to the
    // store's bounds, as compare's picture clamps them.
    const std::vector<ComparisonMark> &Marks() const { return marks_; }

    // The first disagreement of the plane after the place (x, y) in the
    // order of Disagreements(), or before it, going round at the end; none
    // when the plane has none.
    std::optional<Disagreement> After(std::int32_t x, std::int32_t y, const MarkerPlane &plane = {}) const
    {
        return DisagreementAfter(DisagreementsOn(plane), x, y);
    }
    std::optional<Disagreement> Before(std::int32_t x, std::int32_t y, const MarkerPlane &plane = {}) const
    {
        return DisagreementBefore(DisagreementsOn(plane), x, y);
    }

    // The markers of a disagreement of Disagreements(), here's as this
    // count and there's as the other, by their indices in Here() (the
    // store's order) and There(); none when it is not one of them. Of
    // alike disagreements (markers of one class at one centre), the first.
    std::optional<Dispute> DisputeOf(const Disagreement &d) const;
    // Where the marks of a dispute's markers lie: here's, then there's, as
    // far as each count has one, clamped as the marks are.
    std::vector<MarkerLine> MarkedPlaces(const Dispute &dispute) const;
    // The decisions laid on the counts as they are now (Settle).
    Settlement Settled(std::span<const Decision> decisions) const { return Settle(here_, there_, pairs_, decisions); }
    // The disagreements of Disagreements() that the settlement of the
    // counts as they are now leaves undecided, in their order.
    std::vector<Disagreement> Undecided(const Settlement &settled) const;
    // Grows with every change of what the count holds, so that what is
    // derived from it knows when to derive it anew.
    std::uint64_t Revision() const { return revision_; }

private:
    // Edits of more markers than this at once are matched afresh: the
    // groups they touch come near the whole picture.
    static constexpr std::size_t kMostFollowed = 1024;

    void MarkerAdded(std::size_t index) override;
    void MarkerRemoved(std::size_t index, const Marker &removed) override;
    void MarkerMoved(std::size_t index, const Marker &before) override;
    void MarkerClassChanged(std::size_t index, MarkerClass before) override;
    void MarkersReplaced(std::size_t from, const std::vector<Marker> &before) override;
    // AllMarkersChanged tells nothing more: MarkersReplaced came before it,
    // or a resize, which keeps every centre.

    // Runs `edit` on what the count holds and passes the result on; falls
    // behind instead when the count cannot follow.
    template <typename Edit>
    void FollowEdit(Edit edit);
    void InsertHere(std::size_t index, const MarkerLine &line);
    void EraseHere(std::size_t index);
    void Unpair(std::size_t here);
    void Pair(std::size_t here, std::uint32_t there);
    // The second count's markers within the radius of `at`.
    std::vector<std::uint32_t> ThereAround(const MarkerLine &at) const;
    // Matches again the groups that hold the seeds.
    void Rematch(const std::vector<std::uint32_t> &hereSeeds, const std::vector<std::uint32_t> &thereSeeds);
    // Puts the disagreements that went and came into place and rebuilds
    // the pairs, the agreement and the marks.
    void Publish();

    MarkerLine Clamped(MarkerLine line) const;
    std::optional<Disagreement> HereDisagreement(std::size_t here) const;
    std::optional<Disagreement> ThereDisagreement(std::uint32_t there) const;
    // What a marker shows, taken back before it changes and told again after.
    void Retract(std::optional<Disagreement> d);
    void Tell(std::optional<Disagreement> d);

    std::vector<MarkerLine> there_;
    std::int32_t radius_;
    std::vector<MarkerLine> here_;
    std::vector<MarkerPair> pairs_;
    CountAgreement agreement_;
    std::vector<Disagreement> disagreements_;
    std::vector<ComparisonMark> marks_;
    std::uint64_t revision_ = 0;

    MarkerStore *followed_ = nullptr;
    bool behind_ = true;
    // The bounds the marks were clamped to.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Here's markers go by ids in the cells, which stay when indices shift.
    PlaceCells hereCells_;
    PlaceCells thereCells_;
    std::vector<std::uint32_t> idOfHere_;
    std::vector<std::uint32_t> hereOfId_;
    std::vector<std::uint32_t> freeIds_;
    std::vector<std::uint32_t> partnerOfHere_;
    // The second count's markers hold no index of their partner, which
    // would shift with every insertion and removal.
    std::vector<bool> thereIsPaired_;
    ClassTallies inHere_{};
    ClassTallies inThere_{};
    PairTallies paired_{};
    // Disagreements gone and come since the last Publish.
    std::vector<Disagreement> gone_;
    std::vector<Disagreement> come_;
};

} // namespace tallyra
