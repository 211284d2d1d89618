/*
 * Keeps the markers of a MarkerStore matched against a second list, there_, while the store
 * changes. Match does the whole matching; after it, each listener call updates here_, the cells
 * and the tallies in place, and Rematch matches again only the markers linked to the edit. On the
 * way, Retract and Tell collect the disagreements that go and come, and Publish merges them into
 * the sorted list and rebuilds the pairs, the agreement and the marks. An edit that cannot be
 * followed sets behind_, and later edits are then skipped until a full match, as CatchUp runs,
 * clears it.
 */
#include "comparison/second_count.h"

#include "comparison/nearby_pairs.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>

namespace tallyra {

namespace {

constexpr std::uint32_t kNoPartner = std::numeric_limits<std::uint32_t>::max();

// Plane first, so that one plane's disagreements form a single run. Two that agree in all four
// values are equivalent, and the set operations in Publish and Undecided treat them as copies of
// each other.
auto OrderOf(const Disagreement &d) { return std::tuple(d.plane, d.y, d.x, int(d.kind)); }

bool InOrder(const Disagreement &l, const Disagreement &r) { return OrderOf(l) < OrderOf(r); }

// Row before column, as in OrderOf, so that a search by place agrees with the order of a list on
// one plane.
auto PlaceOf(std::int32_t x, std::int32_t y) { return std::tuple(y, x); }

// Disagreements against a plane, by the plane alone.
struct PlaneOrder {
    // equal_range compares an element with the plane and the plane with an element, so it needs
    // both overloads.
    bool operator()(const Disagreement &d, const MarkerPlane &plane) const { return d.plane < plane; }
    bool operator()(const MarkerPlane &plane, const Disagreement &d) const { return plane < d.plane; }
};

MarkerLine LineOf(const Marker &m) { return {m.markerClass, m.CentreX(), m.CentreY(), m.plane}; }

std::size_t ClassAt(const MarkerLine &line) { return std::size_t(ClassIndex(line.markerClass)); }

} // namespace

SecondCount::SecondCount(std::vector<MarkerLine> there, std::int32_t radius)
    : there_(std::move(there)), radius_(radius), hereCells_(radius), thereCells_(radius)
{
    thereIsPaired_.assign(there_.size(), false);
    for (std::size_t i = 0; i < there_.size(); ++i) {
        // The cells know a marker of there_ by its index, whereas those of here_ go by ids, since
        // edits shift their indices.
        thereCells_.Add(std::uint32_t(i), there_[i]);
        ++inThere_[ClassAt(there_[i])];
    }
}

// The store holds a pointer to this object, so it must be taken back here; the followed store has
// to be alive still at that point.
SecondCount::~SecondCount()
{
    if (followed_)
        followed_->RemoveListener(this);
}

// Leaves the earlier store first, so that this is registered once even when the same store is
// given again. If the full match raises, the store stays followed with behind_ set, and CatchUp
// can try again.
void SecondCount::Follow(MarkerStore &store)
{
    if (followed_)
        followed_->RemoveListener(this);
    followed_ = &store;
    store.AddListener(this);
    Match(store);
}

void SecondCount::CatchUp()
{
    if (followed_ && behind_)
        Match(*followed_);
}

void SecondCount::Match(const MarkerStore &store)
{
    // Cleared only by the last step, so that an exception on the way leaves the count marked as
    // behind and no edit is applied to half-filled lists.
    behind_ = true;
    width_ = store.BoundsWidth();
    height_ = store.BoundsHeight();
    here_.clear();
    here_.reserve(store.MarkerCount());
    for (const Marker &m : store.Markers())
        here_.push_back(LineOf(m));
    pairs_ = MatchMarkers(here_, there_, radius_);

    idOfHere_.resize(here_.size());
    std::iota(idOfHere_.begin(), idOfHere_.end(), std::uint32_t(0));
    // Ids start out equal to the indices, so the table from id to index is the same list;
    // insertions and removals make the two differ.
    hereOfId_ = idOfHere_;
    freeIds_.clear();
    hereCells_.Clear();
    inHere_ = {};
    for (std::size_t i = 0; i < here_.size(); ++i) {
        hereCells_.Add(std::uint32_t(i), here_[i]);
        ++inHere_[ClassAt(here_[i])];
    }
    partnerOfHere_.assign(here_.size(), kNoPartner);
    thereIsPaired_.assign(there_.size(), false);
    paired_ = {};
    for (const MarkerPair &p : pairs_) {
        partnerOfHere_[p.a] = std::uint32_t(p.b);
        thereIsPaired_[p.b] = true;
        // Tallied by the class here, then the class there, so pairs of two classes lie off the
        // diagonal.
        ++paired_[ClassAt(here_[p.a])][ClassAt(there_[p.b])];
    }

    disagreements_.clear();
    for (std::size_t i = 0; i < here_.size(); ++i)
        if (const auto d = HereDisagreement(i))
            disagreements_.push_back(*d);
    for (std::size_t i = 0; i < there_.size(); ++i)
        if (const auto d = ThereDisagreement(std::uint32_t(i)))
            disagreements_.push_back(*d);
    std::sort(disagreements_.begin(), disagreements_.end(), InOrder);
    // The list was just built whole; what an edit that failed midway left in these two must not be
    // applied to it by Publish.
    gone_.clear();
    come_.clear();
    Publish();
    behind_ = false;
}

// Runs the update of one edit and publishes the result. While behind_ is set the edit is not run,
// because the indices the store reports need not fit a stale here_.
template <typename Edit>
void SecondCount::FollowEdit(Edit edit)
{
    if (behind_)
        return;
    // The marks of unpaired markers are clamped to the bounds.
    if (followed_->BoundsWidth() != width_ || followed_->BoundsHeight() != height_) {
        behind_ = true;
        return;
    }
    try {
        edit();
        Publish();
    } catch (...) {
        // The full match that catches up raises what went wrong, if it
        // still goes wrong, where the program expects it: the store is
        // midway through telling its listeners.
        behind_ = true;
    }
}

void SecondCount::MarkerAdded(std::size_t index)
{
    FollowEdit([&] {
        InsertHere(index, LineOf(followed_->At(index)));
        // The new marker is the only seed needed: adding it takes no partner from others, and
        // whatever it can change is linked to it.
        Rematch({std::uint32_t(index)}, {});
    });
}

void SecondCount::MarkerRemoved(std::size_t index, const Marker & /*removed*/)
{
    FollowEdit([&] {
        // Taken while here_ still has the marker: once it is gone, its place no longer leads to
        // the neighbours that may now pair differently.
        const auto around = ThereAround(here_[index]);
        Unpair(index);
        EraseHere(index);
        Rematch({}, around);
    });
}

// Both ends of a move count: places around the old centre may have lost a partner, and the marker
// itself, as a seed, brings in those around the new one. HereDisagreement reads the current state,
// so the old one is retracted before here_ changes and the new one told after. A lone marker moved
// from (10, 10) to (50, 50) within the bounds retracts the first place and tells the second.
void SecondCount::MarkerMoved(std::size_t index, const Marker & /*before*/)
{
    FollowEdit([&] {
        const auto around = ThereAround(here_[index]);
        Unpair(index);
        const MarkerLine to = LineOf(followed_->At(index));
        Retract(HereDisagreement(index));
        hereCells_.Remove(idOfHere_[index], here_[index]);
        here_[index] = to;
        hereCells_.Add(idOfHere_[index], to);
        Tell(HereDisagreement(index));
        Rematch({std::uint32_t(index)}, around);
    });
}

void SecondCount::MarkerClassChanged(std::size_t index, MarkerClass /*before*/)
{
    FollowEdit([&] {
        // Comes before the class changes, because Unpair lowers the tally in paired_ by the class
        // that here_ still holds.
        Unpair(index);
        Retract(HereDisagreement(index));
        --inHere_[ClassAt(here_[index])];
        here_[index].markerClass = followed_->At(index).markerClass;
        ++inHere_[ClassAt(here_[index])];
        Tell(HereDisagreement(index));
        Rematch({std::uint32_t(index)}, {});
    });
}

// The markers from `from` on went and others came: a clear, an undo of a
// batch, an import. Taking them off the end and putting them on keeps the
// indices before `from`.
void SecondCount::MarkersReplaced(std::size_t from, const std::vector<Marker> &before)
{
    const std::size_t now = followed_->MarkerCount();
    // The tail of here_ must be as long as `before`, or here_ does not mirror the store. With 10
    // markers here, `from` 7 and 3 in `before`, the lengths agree; if the store now holds 12, then
    // 3 + 5 = 8 markers are weighed against kMostFollowed.
    if (behind_ || from > here_.size() || here_.size() - from != before.size()
        || before.size() + (now - from) > kMostFollowed) {
        behind_ = true;
        return;
    }
    FollowEdit([&] {
        std::vector<std::uint32_t> thereSeeds;
        while (here_.size() > from) {
            const std::size_t last = here_.size() - 1;
            const auto around = ThereAround(here_[last]);
            // A place near several of the removed markers is listed more than once; Rematch takes
            // it once.
            thereSeeds.insert(thereSeeds.end(), around.begin(), around.end());
            Unpair(last);
            EraseHere(last);
        }
        std::vector<std::uint32_t> hereSeeds;
        for (std::size_t i = from; i < now; ++i) {
            InsertHere(i, LineOf(followed_->At(i)));
            hereSeeds.push_back(std::uint32_t(i));
        }
        Rematch(hereSeeds, thereSeeds);
    });
}

// An id stays with its marker while indices shift, so hereCells_ needs no change for the markers
// behind. Inserting at index 1 among ids 0, 1, 2 gives the new marker id 3: idOfHere_ becomes 0,
// 3, 1, 2 and hereOfId_ becomes 0, 2, 3, 1.
void SecondCount::InsertHere(std::size_t index, const MarkerLine &line)
{
    std::uint32_t id = std::uint32_t(hereOfId_.size());
    if (freeIds_.empty()) {
        // A placeholder that the loop below overwrites with the index.
        hereOfId_.push_back(0);
    } else {
        id = freeIds_.back();
        freeIds_.pop_back();
    }
    const auto at = std::ptrdiff_t(index);
    here_.insert(here_.begin() + at, line);
    idOfHere_.insert(idOfHere_.begin() + at, id);
    partnerOfHere_.insert(partnerOfHere_.begin() + at, kNoPartner);
    // Appending, the common case, shifts nothing.
    for (std::size_t i = index; i < here_.size(); ++i)
        hereOfId_[idOfHere_[i]] = std::uint32_t(i);
    hereCells_.Add(id, line);
    ++inHere_[ClassAt(line)];
    Tell(HereDisagreement(index));
}

// The marker must be unpaired.
void SecondCount::EraseHere(std::size_t index)
{
    // The disagreement, the class and the id are all read from the entry, so they are dealt with
    // before it is erased. A pair still standing would leave its tally in paired_ and its flag in
    // thereIsPaired_.
    Retract(HereDisagreement(index));
    --inHere_[ClassAt(here_[index])];
    hereCells_.Remove(idOfHere_[index], here_[index]);
    freeIds_.push_back(idOfHere_[index]);
    const auto at = std::ptrdiff_t(index);
    here_.erase(here_.begin() + at);
    idOfHere_.erase(idOfHere_.begin() + at);
    partnerOfHere_.erase(partnerOfHere_.begin() + at);
    for (std::size_t i = index; i < here_.size(); ++i)
        hereOfId_[idOfHere_[i]] = std::uint32_t(i);
}

// Disagreements are worked out from the partner tables, so Retract runs on the old state and Tell
// on the new. Splitting a pair of one class retracts nothing and tells two lone markers; if
// Rematch joins the same two again, Pair retracts both and Publish finds no change.
void SecondCount::Unpair(std::size_t here)
{
    const std::uint32_t there = partnerOfHere_[here];
    if (there == kNoPartner)
        return;
    Retract(HereDisagreement(here));
    Retract(ThereDisagreement(there));
    --paired_[ClassAt(here_[here])][ClassAt(there_[there])];
    partnerOfHere_[here] = kNoPartner;
    thereIsPaired_[there] = false;
    Tell(HereDisagreement(here));
    Tell(ThereDisagreement(there));
}

// Both markers must be unpaired, since an earlier partner is not released here. Joining two
// classes retracts two lone markers and tells one TwoClasses; joining one class tells nothing.
void SecondCount::Pair(std::size_t here, std::uint32_t there)
{
    Retract(HereDisagreement(here));
    Retract(ThereDisagreement(there));
    ++paired_[ClassAt(here_[here])][ClassAt(there_[there])];
    partnerOfHere_[here] = there;
    thereIsPaired_[there] = true;
    Tell(HereDisagreement(here));
    Tell(ThereDisagreement(there));
}

std::vector<std::uint32_t> SecondCount::ThereAround(const MarkerLine &at) const
{
    std::vector<std::uint32_t> around;
    thereCells_.ForEachAround(at, [&](std::uint32_t there) {
        // The cells tell neither planes nor exact distances apart, so each candidate takes the
        // same test as in the matching.
        if (WithinRadius(at, there_[there], radius_))
            around.push_back(there);
    });
    return around;
}

// Markers of different groups are never within the radius of each other, so a group can be matched
// alone and the pairs outside it stand. At radius 10, with markers here at x = 0 and 18 and there
// at 9 and 27 in one row, a seed at 0 reaches 9, then 18, then 27, and all four are matched again.
void SecondCount::Rematch(const std::vector<std::uint32_t> &hereSeeds, const std::vector<std::uint32_t> &thereSeeds)
{
    // The groups: everything linked to the seeds by pairs within the radius.
    std::vector<bool> seenHere(here_.size());
    std::vector<bool> seenThere(there_.size());
    std::vector<std::uint32_t> hereGroup;
    std::vector<std::uint32_t> thereGroup;
    const auto reachHere = [&](std::uint32_t here) {
        if (!seenHere[here]) {
            seenHere[here] = true;
            hereGroup.push_back(here);
        }
    };
    const auto reachThere = [&](std::uint32_t there) {
        if (!seenThere[there]) {
            seenThere[there] = true;
            thereGroup.push_back(there);
        }
    };
    std::for_each(hereSeeds.begin(), hereSeeds.end(), reachHere);
    std::for_each(thereSeeds.begin(), thereSeeds.end(), reachThere);
    // Goes back and forth between the two lists until neither has a marker left to expand; h and t
    // only move forward, so each marker is expanded once.
    for (std::size_t h = 0, t = 0; h < hereGroup.size() || t < thereGroup.size();) {
        for (; h < hereGroup.size(); ++h)
            for (std::uint32_t there : ThereAround(here_[hereGroup[h]]))
                reachThere(there);
        for (; t < thereGroup.size(); ++t) {
            const MarkerLine &at = there_[thereGroup[t]];
            hereCells_.ForEachAround(at, [&](std::uint32_t id) {
                if (WithinRadius(here_[hereOfId_[id]], at, radius_))
                    reachHere(hereOfId_[id]);
            });
        }
    }

    // In their order in the counts, so that the groups match as they do
    // within the whole.
    std::sort(hereGroup.begin(), hereGroup.end());
    std::sort(thereGroup.begin(), thereGroup.end());
    std::vector<MarkerLine> hereLines;
    hereLines.reserve(hereGroup.size());
    for (std::uint32_t here : hereGroup) {
        hereLines.push_back(here_[here]);
        // A partner within the radius lies in the group.
        Unpair(here);
    }
    std::vector<MarkerLine> thereLines;
    thereLines.reserve(thereGroup.size());
    for (std::uint32_t there : thereGroup)
        thereLines.push_back(there_[there]);
    // The pairs index the two lists of lines, which run parallel to the sorted groups, and the
    // groups turn them back into indices of the whole counts. If the matching raises, the group's
    // pairs are already undone, and FollowEdit leaves the repair to a full match.
    for (const MarkerPair &p : MatchMarkers(hereLines, thereLines, radius_))
        Pair(hereGroup[p.a], thereGroup[p.b]);
}

void SecondCount::Publish()
{
    ++revision_;
    if (!gone_.empty() || !come_.empty()) {
        // What went and came again stays; what is left of either goes out
        // of the list or into it, which keeps its order.
        std::sort(gone_.begin(), gone_.end(), InOrder);
        std::sort(come_.begin(), come_.end(), InOrder);
        std::vector<Disagreement> went;
        // Copies are counted: two alike in gone_ and one in come_ leave one in `went` and none in
        // `came`, so one copy leaves the list.
        std::set_difference(gone_.begin(), gone_.end(), come_.begin(), come_.end(), std::back_inserter(went), InOrder);
        std::vector<Disagreement> came;
        std::set_difference(come_.begin(), come_.end(), gone_.begin(), gone_.end(), std::back_inserter(came), InOrder);
        std::vector<Disagreement> kept;
        kept.reserve(disagreements_.size());
        std::set_difference(disagreements_.begin(), disagreements_.end(), went.begin(), went.end(),
                            std::back_inserter(kept), InOrder);
        disagreements_.clear();
        // Merged from `kept` and `came` because the output of std::merge must not overlap its
        // inputs.
        std::merge(kept.begin(), kept.end(), came.begin(), came.end(), std::back_inserter(disagreements_), InOrder);
        gone_.clear();
        come_.clear();
    }

    pairs_.clear();
    for (std::size_t i = 0; i < here_.size(); ++i)
        if (partnerOfHere_[i] != kNoPartner)
            pairs_.push_back({i, partnerOfHere_[i]});
    agreement_ = AgreementOf(inHere_, inThere_, paired_);

    marks_.clear();
    for (const MarkerPair &p : pairs_)
        marks_.push_back({Clamped(there_[p.b]), FigureShape::Ring});
    for (ComparisonMark mark : UnpairedMarks(here_, there_, pairs_)) {
        mark.line = Clamped(mark.line);
        marks_.push_back(mark);
    }
}

// Both ends are allowed values: at a width of 100, an x of -3 becomes 0 and one of 120 becomes
// 100. std::clamp requires that the bounds are not negative here.
MarkerLine SecondCount::Clamped(MarkerLine line) const
{
    line.x = std::clamp(line.x, 0, width_);
    line.y = std::clamp(line.y, 0, height_);
    return line;
}

// Here's marker of a pair of two classes marks it where it is; an unpaired
// marker is marked where its figure is drawn.
std::optional<Disagreement> SecondCount::HereDisagreement(std::size_t here) const
{
    const std::uint32_t there = partnerOfHere_[here];
    if (there == kNoPartner) {
        const MarkerLine at = Clamped(here_[here]);
        return Disagreement{Disagreement::Kind::OnlyHere, at.x, at.y, at.plane};
    }
    if (here_[here].markerClass != there_[there].markerClass)
        return Disagreement{Disagreement::Kind::TwoClasses, here_[here].x, here_[here].y, here_[here].plane};
    return std::nullopt;
}

// A pair of two classes is reported once, through its marker here, so a paired marker there yields
// nothing.
std::optional<Disagreement> SecondCount::ThereDisagreement(std::uint32_t there) const
{
    if (thereIsPaired_[there])
        return std::nullopt;
    const MarkerLine at = Clamped(there_[there]);
    return Disagreement{Disagreement::Kind::OnlyThere, at.x, at.y, at.plane};
}

// Only collects; the list itself changes in Publish, so one disagreement may go and come several
// times within an edit.
void SecondCount::Retract(std::optional<Disagreement> d)
{
    if (d)
        gone_.push_back(*d);
}

void SecondCount::Tell(std::optional<Disagreement> d)
{
    if (d)
        come_.push_back(*d);
}

// The list holds places and no indices, so each marker's disagreement is worked out again and
// compared. Among alike ones the lowest index wins, and a disagreement that no longer stands gives
// none.
std::optional<Dispute> SecondCount::DisputeOf(const Disagreement &d) const
{
    if (d.kind == Disagreement::Kind::OnlyThere) {
        for (std::uint32_t there = 0; there < there_.size(); ++there)
            if (ThereDisagreement(there) == d)
                return Dispute{std::nullopt, there};
        return std::nullopt;
    }
    for (std::size_t here = 0; here < here_.size(); ++here)
        if (HereDisagreement(here) == d) {
            const std::uint32_t there = partnerOfHere_[here];
            return Dispute{here, there == kNoPartner ? std::nullopt : std::optional<std::size_t>(there)};
        }
    return std::nullopt;
}

// The list must be sorted by InOrder. The result is a view into it, empty when the plane has no
// disagreements.
std::span<const Disagreement> DisagreementsOnPlane(std::span<const Disagreement> list, const MarkerPlane &plane)
{
    const auto [first, last] = std::equal_range(list.begin(), list.end(), plane, PlaneOrder{});
    return {first, last};
}

// The view points into disagreements_, so it must not be kept across an edit or a full match.
std::span<const Disagreement> SecondCount::DisagreementsOn(const MarkerPlane &plane) const
{
    return DisagreementsOnPlane(disagreements_, plane);
}

// Indices past the end of a list are passed over, so a dispute from before a removal may give
// fewer places, or none.
std::vector<MarkerLine> SecondCount::MarkedPlaces(const Dispute &dispute) const
{
    std::vector<MarkerLine> places;
    if (dispute.inThis && *dispute.inThis < here_.size())
        places.push_back(Clamped(here_[*dispute.inThis]));
    if (dispute.inOther && *dispute.inOther < there_.size())
        places.push_back(Clamped(there_[*dispute.inOther]));
    return places;
}

std::vector<Disagreement> SecondCount::Undecided(const Settlement &settled) const
{
    std::vector<Disagreement> decided;
    // Markers beyond the end of the settlement's list count as undecided, and a settled marker
    // without a disagreement adds nothing.
    for (std::size_t here = 0; here < here_.size() && here < settled.ofThis.size(); ++here)
        if (settled.ofThis[here])
            if (const auto d = HereDisagreement(here))
                decided.push_back(*d);
    for (std::uint32_t there = 0; there < there_.size() && there < settled.ofOther.size(); ++there)
        if (settled.ofOther[there])
            if (const auto d = ThereDisagreement(there))
                decided.push_back(*d);
    std::sort(decided.begin(), decided.end(), InOrder);
    // Alike disagreements are equal: as many of them go as are decided.
    std::vector<Disagreement> undecided;
    // The minimum keeps the unsigned subtraction from wrapping.
    undecided.reserve(disagreements_.size() - std::min(decided.size(), disagreements_.size()));
    std::set_difference(disagreements_.begin(), disagreements_.end(), decided.begin(), decided.end(),
                        std::back_inserter(undecided), InOrder);
    return undecided;
}

// Gives the first disagreement strictly after the place, row by row, and wraps to the front. The
// list must be of one plane, as PlaceOf leaves the plane out. With disagreements at (5, 1) and (2,
// 3), the one after (5, 1) is (2, 3), and after that comes (5, 1) again.
std::optional<Disagreement> DisagreementAfter(std::span<const Disagreement> list, std::int32_t x, std::int32_t y)
{
    if (list.empty())
        return std::nullopt;
    const auto next = std::upper_bound(list.begin(), list.end(), PlaceOf(x, y),
                                       [](auto place, const Disagreement &d) { return place < PlaceOf(d.x, d.y); });
    return next == list.end() ? list.front() : *next;
}

// The counterpart of DisagreementAfter: lower_bound finds the first disagreement not before the
// place, and the one ahead of it is the answer. When nothing is ahead, it wraps to the last.
std::optional<Disagreement> DisagreementBefore(std::span<const Disagreement> list, std::int32_t x, std::int32_t y)
{
    if (list.empty())
        return std::nullopt;
    const auto first = std::lower_bound(list.begin(), list.end(), PlaceOf(x, y),
                                        [](const Disagreement &d, auto place) { return PlaceOf(d.x, d.y) < place; });
    return first == list.begin() ? list.back() : *(first - 1);
}

} // namespace tallyra
