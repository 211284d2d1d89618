#pragma once

#include "base/int_rect.h"
#include "markers/marker_line.h"
#include "markers/marker_store.h"
#include "detection/blob_learning.h"
#include "comparison/place_cells.h"
#include "proposals/audit_fields.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tallyra {

enum class ProposalState : std::uint8_t { Open = 0, Accepted = 1, Rejected = 2 };

// How a proposal shows over the picture.
enum class ProposalLook {
    // Not at all: accepted (its marker shows), under a marker, replaced by
    // a later learning, or in an audited field not checked yet.
    Hidden,
    // A ring still to decide.
    Ring,
    // A rejected one: a small cross, so that the place is seen as decided.
    Cross,
};

// One object proposed on the picture and what became of it.
struct ProposedPlace {
    static constexpr std::uint32_t kNoField = std::numeric_limits<std::uint32_t>::max();

    MarkerLine line;
    float diameter = 0;
    ProposalState state = ProposalState::Open;
    // An open proposal of an earlier learning, which a later one replaced.
    bool withdrawn = false;
    // How many markers lie closer than half the diameter: a proposal under
    // a marker is the counter's to decide by hand, and shows no ring.
    std::uint32_t covering = 0;
    // The audited field it lies in, or kNoField.
    std::uint32_t field = kNoField;
};

// Proposals in play, by what became of them: proposals = accepted +
// rejected + open.
struct ProposalTally {
    std::uint64_t proposals = 0;
    std::uint64_t accepted = 0;
    std::uint64_t rejected = 0;
    std::uint64_t open = 0;

    friend bool operator==(const ProposalTally &, const ProposalTally &) = default;
};

// A field whose proposals wait until the counter has counted it by hand.
struct AuditedField {
    WholeField field;
    bool checked = false;
    AuditResult result;
};

// The proposals made on one picture, learning after learning, and the
// counter's decisions on them. A proposal is not a marker: accepting one
// is the caller's marker at its centre and the decision recorded here.
// Proposals keep their number (their id) for good, so that undo can find
// them again: a new learning withdraws the open ones and adds its own.
//
// It follows the store's markers on the plane proposed: a proposal closer
// than half its diameter to a marker of any class there shows no ring and is not in play, and comes back if
// that marker goes. Proposals in an audited field that is not checked are
// not in play either.
class ProposalBook : private MarkerStoreListener {
public:
    // Follows the markers of `store` on `plane`; the store must outlive the
    // book.
    explicit ProposalBook(MarkerStore &store, MarkerPlane plane = {});
    ~ProposalBook() override;
    ProposalBook(const ProposalBook &) = delete;
    ProposalBook &operator=(const ProposalBook &) = delete;

    // A learning's finds: the open proposals before are withdrawn, the
    // finds closer than half their diameter to a rejected proposal left out,
    // and the rest added as open proposals of `markerClass`. With `audit`,
    // the audited fields are those from now on, none of them checked.
    void Propose(const LearntProposals &learnt, MarkerClass markerClass,
                 std::optional<std::vector<WholeField>> audit = std::nullopt);
    // Places rejected before, as a journal brings them back.
    void AddRejected(std::span<const MarkerLine> places, std::span<const float> diameters);

    // The class of the last learning; none before one.
    std::optional<MarkerClass> LearntClass() const { return learntClass_; }
    double LearntDiameter() const { return learntDiameter_; }

    std::size_t size() const { return places_.size(); }
    const ProposedPlace &At(std::uint32_t id) const { return places_[id]; }
    ProposalLook LookOf(std::uint32_t id) const;
    bool IsOpen(std::uint32_t id) const { return LookOf(id) == ProposalLook::Ring; }
    // Also for proposals withdrawn, which come back into play.
    void Decide(std::uint32_t id, ProposalState state);
    ProposalTally Tally() const;

    // The proposals whose centres lie in the picture rectangle, by row then
    // column.
    template <typename Visit>
    void ForEachWithin(const IntRect &picture, Visit visit) const;
    // The largest diameter of any proposal: how far a drawn ring reaches.
    double LargestDiameter() const { return largestDiameter_; }
    // The open proposals with centres in the rectangle, by row then column.
    std::vector<std::uint32_t> OpenWithin(const IntRect &picture) const;

    // The first open proposal after the place (x, y) by row then column
    // (at it too, when `atToo`), going round at the end; or the last one
    // before it. None when none is open.
    std::optional<std::uint32_t> OpenAfter(std::int32_t x, std::int32_t y, bool atToo) const;
    std::optional<std::uint32_t> OpenBefore(std::int32_t x, std::int32_t y, bool atToo) const;
    // How many open proposals come before the place (x, y).
    std::size_t OpenBeforePlace(std::int32_t x, std::int32_t y) const;

    const std::vector<AuditedField> &Audit() const { return audit_; }
    // The audited field holding the picture pixel, if one does.
    std::optional<std::size_t> AuditFieldAt(std::int64_t x, std::int64_t y) const;
    // Checks the field against the markers of the learnt class there (their
    // centres held to the picture, as the grid's tally places them), at half
    // the learnt diameter; its proposals are in play from then on. A field
    // checked before keeps its result.
    const AuditResult &CheckAuditField(std::size_t index);
    // Every checked field's result, summed, and how many are checked.
    AuditResult CheckedTotal() const;
    std::size_t CheckedFields() const;

private:
    void MarkerAdded(std::size_t index) override;
    void MarkerRemoved(std::size_t index, const Marker &removed) override;
    void MarkerMoved(std::size_t index, const Marker &before) override;
    void AllMarkersChanged() override { Recount(); }

    bool InPlay(const ProposedPlace &place) const;
    // Adds `change` to the count of markers over each proposal that a marker
    // at (x, y) covers.
    void Cover(std::int32_t x, std::int32_t y, int change);
    // The cells and the counts of markers, afresh.
    void Index();
    void Recount();
    // Where in order_ the first proposal at or after the place (x, y) comes,
    // or the first after it; and the first on row y or below.
    std::size_t LowerBound(std::int32_t x, std::int32_t y) const;
    std::size_t UpperBound(std::int32_t x, std::int32_t y) const;
    std::size_t FirstAtRow(std::int64_t y) const;

    MarkerStore &store_;
    MarkerPlane plane_;
    std::vector<ProposedPlace> places_;
    // The ids by row then column.
    std::vector<std::uint32_t> order_;
    PlaceCells cells_{1};
    double largestDiameter_ = 0;
    std::optional<MarkerClass> learntClass_;
    double learntDiameter_ = 0;
    std::vector<AuditedField> audit_;
};

template <typename Visit>
void ProposalBook::ForEachWithin(const IntRect &picture, Visit visit) const
{
    if (picture.empty())
        return;
    for (std::size_t i = FirstAtRow(picture.y0); i < order_.size(); ++i) {
        const MarkerLine &at = places_[order_[i]].line;
        if (at.y >= picture.y1)
            break;
        if (at.x >= picture.x0 && at.x < picture.x1)
            visit(order_[i]);
    }
}

} // namespace tallyra
