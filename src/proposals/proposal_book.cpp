/*
 * Keeps proposals in a list where the position is the id, and works out from their state, the
 * markers and the audit which of them are still to decide. Adding places ends in Index, which
 * rebuilds the reading order, the cells and the marker counts; between rebuilds, the store's
 * notifications adjust the counts. LookOf brings these together, and the tally and the searches
 * for open proposals rest on it. Checking an audited field scores it once and lets its proposals
 * into play.
 */
#include "proposals/proposal_book.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tallyra {

namespace {

// The row comes first, so that tuples compare in reading order: (9, 1) comes before (2, 3).
auto PlaceKey(std::int32_t x, std::int32_t y) { return std::tuple(y, x); }

// Whether (x, y) lies closer than half the diameter to the proposal, as the
// learning leaves out the finds near a marker.
bool Covers(const ProposedPlace &place, double x, double y)
{
    // The comparison is strict: at diameter 10, a marker exactly 5 pixels away does not cover the
    // proposal.
    return std::hypot(x - place.line.x, y - place.line.y) < place.diameter / 2;
}

// Rounded up, so that the radius is not shorter than half the diameter: 9 gives 5, and 0 gives 1.
std::int32_t CellRadius(double diameter) { return std::max(1, int(std::ceil(diameter / 2))); }

} // namespace

ProposalBook::ProposalBook(MarkerStore &store, MarkerPlane plane) : store_(store), plane_(plane)
{
    // Markers already in the store need no counting yet, as there are no proposals; Index counts
    // them once places are added.
    store_.AddListener(this);
}

ProposalBook::~ProposalBook() { store_.RemoveListener(this); }

void ProposalBook::Propose(const LearntProposals &learnt, MarkerClass markerClass,
                           std::optional<std::vector<WholeField>> audit)
{
    const std::vector<Proposal> &found = learnt.proposals;
    // The audit is set before the finds are placed, because AuditFieldAt looks them up in audit_.
    // Without a new audit, the fields and their checks stay as they are.
    if (audit) {
        audit_.clear();
        for (const WholeField &field : *audit)
            audit_.push_back({field, false, {}});
    }
    // Withdrawn rather than erased: an id is a position in places_, so erasing one would shift all
    // the ids after it.
    for (ProposedPlace &place : places_)
        if (place.state == ProposalState::Open)
            place.withdrawn = true;
    PlaceCells rejected(CellRadius(learnt.search.diameter));
    for (std::uint32_t id = 0; id < places_.size(); ++id)
        if (places_[id].state == ProposalState::Rejected)
            rejected.Add(id, places_[id].line);
    // Finds are tested against rejected places alone. One near an accepted place is still added,
    // and stays hidden while a marker covers it.
    for (const Proposal &p : found) {
        const MarkerLine line{markerClass, p.x, p.y};
        bool nearRejected = false;
        rejected.ForEachAround(line, [&](std::uint32_t id) {
            // The reach is the find's own half diameter, not the rejected place's: a find of
            // diameter 12 is dropped at 5 pixels and kept at 6.
            nearRejected =
                nearRejected
                || std::hypot(double(p.x) - places_[id].line.x, double(p.y) - places_[id].line.y) < p.diameter / 2;
        });
        if (nearRejected)
            continue;
        ProposedPlace place{line, float(p.diameter)};
        if (const auto field = AuditFieldAt(p.x, p.y))
            place.field = std::uint32_t(*field);
        places_.push_back(place);
    }
    learntClass_ = markerClass;
    learntDiameter_ = learnt.search.diameter;
    // Has to come after the last place is added: until then the new places are missing from order_
    // and cells_, and their marker counts are zero.
    Index();
}

// Stops at the end of the shorter span. These places get no audited field, so they are in play at
// once, show as crosses and keep later finds away.
void ProposalBook::AddRejected(std::span<const MarkerLine> places, std::span<const float> diameters)
{
    for (std::size_t i = 0; i < places.size() && i < diameters.size(); ++i)
        places_.push_back({places[i], diameters[i], ProposalState::Rejected});
    Index();
}

bool ProposalBook::InPlay(const ProposedPlace &place) const
{
    return place.field == ProposedPlace::kNoField || audit_[place.field].checked;
}

ProposalLook ProposalBook::LookOf(std::uint32_t id) const
{
    const ProposedPlace &place = places_[id];
    if (!InPlay(place))
        return ProposalLook::Hidden;
    switch (place.state) {
    case ProposalState::Open:
        // A covered proposal stays Open in state, so its ring comes back by itself when the last
        // marker over it goes. A withdrawn one comes back only through Decide.
        return place.withdrawn || place.covering > 0 ? ProposalLook::Hidden : ProposalLook::Ring;
    case ProposalState::Rejected:
        return ProposalLook::Cross;
    case ProposalState::Accepted:
        break;
    }
    return ProposalLook::Hidden;
}

// Records the decision and leaves the store's markers alone. Clearing `withdrawn` lets undo reopen
// a proposal of an earlier learning. The place does not move, so nothing needs indexing again.
void ProposalBook::Decide(std::uint32_t id, ProposalState state)
{
    places_[id].state = state;
    places_[id].withdrawn = false;
}

ProposalTally ProposalBook::Tally() const
{
    ProposalTally tally;
    for (std::uint32_t id = 0; id < places_.size(); ++id) {
        const ProposedPlace &place = places_[id];
        if (!InPlay(place))
            continue;
        if (place.state == ProposalState::Accepted)
            ++tally.accepted;
        else if (place.state == ProposalState::Rejected)
            ++tally.rejected;
        else if (IsOpen(id))
            ++tally.open;
    }
    // Open places that are withdrawn or covered fall into none of the three counts, so the sum can
    // be less than size().
    tally.proposals = tally.accepted + tally.rejected + tally.open;
    return tally;
}

std::vector<std::uint32_t> ProposalBook::OpenWithin(const IntRect &picture) const
{
    std::vector<std::uint32_t> open;
    ForEachWithin(picture, [&](std::uint32_t id) {
        if (IsOpen(id))
            open.push_back(id);
    });
    return open;
}

std::size_t ProposalBook::LowerBound(std::int32_t x, std::int32_t y) const
{
    return std::size_t(std::partition_point(order_.begin(), order_.end(),
                                            [&](std::uint32_t id) {
                                                const MarkerLine &at = places_[id].line;
                                                return PlaceKey(at.x, at.y) < PlaceKey(x, y);
                                            })
                       - order_.begin());
}

// Returns a position in order_, not an id. If positions 3 and 4 both hold the place (5, 2),
// LowerBound gives 3 and this gives 5.
std::size_t ProposalBook::UpperBound(std::int32_t x, std::int32_t y) const
{
    return std::size_t(std::partition_point(order_.begin(), order_.end(),
                                            [&](std::uint32_t id) {
                                                const MarkerLine &at = places_[id].line;
                                                return PlaceKey(at.x, at.y) <= PlaceKey(x, y);
                                            })
                       - order_.begin());
}

std::size_t ProposalBook::FirstAtRow(std::int64_t y) const
{
    return std::size_t(
        std::partition_point(order_.begin(), order_.end(), [&](std::uint32_t id) { return places_[id].line.y < y; })
        - order_.begin());
}

std::optional<std::uint32_t> ProposalBook::OpenAfter(std::int32_t x, std::int32_t y, bool atToo) const
{
    const std::size_t start = atToo ? LowerBound(x, y) : UpperBound(x, y);
    // Visits each position once, going round: with 5 places and start 4, the order is 4, 0, 1, 2,
    // 3. A start equal to the size wraps to 0, and an empty order_ skips the loop and its
    // remainder. A sole open proposal at (x, y) itself is found last, even without `atToo`.
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const std::uint32_t id = order_[(start + k) % order_.size()];
        if (IsOpen(id))
            return id;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ProposalBook::OpenBefore(std::int32_t x, std::int32_t y, bool atToo) const
{
    const std::size_t end = atToo ? UpperBound(x, y) : LowerBound(x, y);
    const std::size_t n = order_.size();
    for (std::size_t k = 1; k <= n; ++k) {
        // Adding n first keeps the unsigned sum from going below zero: with 5 places and end 0,
        // the first position tried is 4.
        const std::uint32_t id = order_[(end + n - k) % n];
        if (IsOpen(id))
            return id;
    }
    return std::nullopt;
}

// Does not go round, and leaves out proposals at (x, y) itself.
std::size_t ProposalBook::OpenBeforePlace(std::int32_t x, std::int32_t y) const
{
    const std::size_t end = LowerBound(x, y);
    return std::size_t(std::count_if(order_.begin(), order_.begin() + std::ptrdiff_t(end),
                                     [this](std::uint32_t id) { return IsOpen(id); }));
}

std::optional<std::size_t> ProposalBook::AuditFieldAt(std::int64_t x, std::int64_t y) const
{
    if (audit_.empty() || x < 0 || y < 0)
        return std::nullopt;
    // The fields are of one grid, in reading order: found by row and column.
    const std::int64_t side = audit_.front().field.side;
    // With a side of 100, the pixel (250, 130) is looked up as row 1, column 2.
    const auto place = std::tuple(y / side, x / side);
    const auto found = std::lower_bound(audit_.begin(), audit_.end(), place, [](const AuditedField &f, const auto &p) {
        return std::tuple(f.field.row, f.field.column) < p;
    });
    // The search stops at the first field not before the place, which is a later one when the
    // place's own field is not audited; Holds rules that out.
    if (found == audit_.end() || !found->field.Holds(x, y))
        return std::nullopt;
    return std::size_t(found - audit_.begin());
}

const AuditResult &ProposalBook::CheckAuditField(std::size_t index)
{
    AuditedField &audited = audit_[index];
    // The result is kept, so that markers added after the check, such as those of accepted
    // proposals, do not pass for the hand count.
    if (audited.checked)
        return audited.result;
    std::vector<MarkerLine> proposed;
    for (const ProposedPlace &place : places_)
        if (place.field == index && !place.withdrawn)
            proposed.push_back(place.line);
    std::vector<MarkerLine> counted;
    const auto width = std::int64_t(store_.BoundsWidth());
    const auto height = std::int64_t(store_.BoundsHeight());
    for (const Marker &m : store_.Markers()) {
        if (m.markerClass != learntClass_ || m.plane != plane_)
            continue;
        // A centre beyond the edge is moved to the nearest pixel: x 1000 in a width of 1000
        // becomes 999. The inner max keeps the upper bound from falling below 0, which std::clamp
        // does not allow.
        const std::int64_t x = std::clamp<std::int64_t>(m.CentreX(), 0, std::max<std::int64_t>(width - 1, 0));
        const std::int64_t y = std::clamp<std::int64_t>(m.CentreY(), 0, std::max<std::int64_t>(height - 1, 0));
        if (audited.field.Holds(x, y))
            counted.push_back({m.markerClass, std::int32_t(x), std::int32_t(y)});
    }
    // Half the diameter is cut to a whole number: 15 gives a radius of 7.
    audited.result = AuditOf(counted, proposed, std::int32_t(learntDiameter_ / 2));
    audited.checked = true;
    return audited.result;
}

AuditResult ProposalBook::CheckedTotal() const
{
    AuditResult total;
    for (const AuditedField &f : audit_)
        if (f.checked)
            total += f.result;
    return total;
}

std::size_t ProposalBook::CheckedFields() const
{
    return std::size_t(std::count_if(audit_.begin(), audit_.end(), [](const AuditedField &f) { return f.checked; }));
}

// Every +1 has to be undone by a -1 at the same centre, or the count drifts and a ring stays
// hidden with no marker over it.
void ProposalBook::Cover(std::int32_t x, std::int32_t y, int change)
{
    cells_.ForEachAround({MarkerClass::R, x, y}, [&](std::uint32_t id) {
        ProposedPlace &place = places_[id];
        if (Covers(place, x, y))
            place.covering = std::uint32_t(std::int64_t(place.covering) + change);
    });
}

void ProposalBook::Index()
{
    order_.resize(places_.size());
    for (std::uint32_t id = 0; id < order_.size(); ++id)
        order_[id] = id;
    // Being stable, the sort keeps proposals at the same place in the order of their ids.
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t l, std::uint32_t r) {
        return PlaceKey(places_[l].line.x, places_[l].line.y) < PlaceKey(places_[r].line.x, places_[r].line.y);
    });
    largestDiameter_ = 0;
    for (const ProposedPlace &place : places_)
        largestDiameter_ = std::max(largestDiameter_, double(place.diameter));
    // One radius serves all the cells, so it is taken from the largest proposal; Covers then
    // applies each proposal's own diameter.
    cells_ = PlaceCells(CellRadius(largestDiameter_));
    for (std::uint32_t id = 0; id < places_.size(); ++id)
        cells_.Add(id, places_[id].line);
    // Needs the new cells, since Cover finds the proposals through them.
    Recount();
}

// Counts from zero, which also serves when the store reports that all markers changed and names no
// single one.
void ProposalBook::Recount()
{
    for (ProposedPlace &place : places_)
        place.covering = 0;
    if (places_.empty())
        return;
    for (const Marker &m : store_.Markers())
        if (m.plane == plane_)
            Cover(m.CentreX(), m.CentreY(), 1);
}

void ProposalBook::MarkerAdded(std::size_t index)
{
    if (const Marker &m = store_.At(index); m.plane == plane_)
        Cover(m.CentreX(), m.CentreY(), 1);
}

void ProposalBook::MarkerRemoved(std::size_t, const Marker &removed)
{
    // The marker's plane and centre come from `removed`, as the index no longer leads to it in the
    // store.
    if (removed.plane == plane_)
        Cover(removed.CentreX(), removed.CentreY(), -1);
}

void ProposalBook::MarkerMoved(std::size_t index, const Marker &before)
{
    // A marker stays on its plane.
    if (before.plane != plane_)
        return;
    // The store already holds the new centre, so the old one comes from `before`. A proposal
    // covered at both ends goes down and up by one and keeps its count.
    Cover(before.CentreX(), before.CentreY(), -1);
    const Marker &m = store_.At(index);
    Cover(m.CentreX(), m.CentreY(), 1);
}

} // namespace tallyra
