/*
 * Keeps a second count beside the marker store and turns it into texts and steps for the session.
 * The constructor ties count_ to the store, and SetDecisions replaces the decisions laid on it.
 * Settled, Open and what builds on them go through Derive, which works out the settlement and the
 * open disagreements again only when the count or the decisions have a new revision. Step alone
 * moves at_, the place from which the next step starts.
 */
#include "session/shown_second_count.h"

#include "session/readout_numbers.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

namespace tallyra {

const char *DisagreementKindText(Disagreement::Kind kind)
{
    switch (kind) {
    case Disagreement::Kind::OnlyHere:
        return "only in this count";
    case Disagreement::Kind::OnlyThere:
        return "only in the second count";
    case Disagreement::Kind::TwoClasses:
        return "two classes";
    }
    return "";
}

// The file name is taken from path_, not from the parameter, which has been moved from by then.
// This relies on path_ being declared before name_ in the class, as members are initialised in the
// order of declaration.
ShownSecondCount::ShownSecondCount(std::vector<MarkerLine> lines, std::string path, MarkerStore &store)
    : count_(std::move(lines)), path_(std::move(path)), name_(std::filesystem::path(path_).filename().string())
{
    count_.Follow(store);
    count_.CatchUp();
}

void ShownSecondCount::SetDecisions(std::vector<Decision> decisions)
{
    // The revision must grow with each change here, as Derive compares revisions and not the
    // decisions themselves. Without it Settled() and Open() would go on answering for the old
    // decisions.
    decisions_ = std::move(decisions);
    ++decisionsRevision_;
}

const ShownSecondCount::Derived &ShownSecondCount::Derive() const
{
    // Both revisions must match for the cached result to stand: an edit of the store shows in the
    // first, new decisions in the second. Replacing derived_ ends the references that Settled()
    // and Open() handed out before.
    if (!derived_ || derived_->revision != count_.Revision() || derived_->decisions != decisionsRevision_) {
        Derived derived;
        derived.revision = count_.Revision();
        derived.decisions = decisionsRevision_;
        derived.settled = count_.Settled(decisions_);
        // The open disagreements are those the settlement leaves, so this has to follow the line
        // that fills settled.
        derived.open = count_.Undecided(derived.settled);
        derived_ = std::move(derived);
    }
    return *derived_;
}

const Settlement &ShownSecondCount::Settled() const { return Derive().settled; }

const std::vector<Disagreement> &ShownSecondCount::Open() const { return Derive().open; }

bool ShownSecondCount::IsOpen(const Disagreement &d) const
{
    const std::vector<Disagreement> &open = Open();
    return std::find(open.begin(), open.end(), d) != open.end();
}

std::vector<Decision> ShownSecondCount::Standing() const
{
    const Settlement &settled = Settled();
    std::vector<Decision> standing;
    // outcomes[i] belongs to decisions_[i], so the two are walked by one index. Stray decisions
    // are dropped and the rest keep their order.
    for (std::size_t i = 0; i < decisions_.size() && i < settled.outcomes.size(); ++i)
        if (settled.outcomes[i] != DecisionOutcome::Stray)
            standing.push_back(decisions_[i]);
    return standing;
}

std::string ShownSecondCount::Summary(bool countsHidden) const
{
    std::string shown = "Second count " + name_ + " · radius " + std::to_string(count_.Radius()) + " px";
    // With the counts hidden, the text ends before any figure of the agreement or of the decisions
    // is added.
    if (countsHidden)
        return shown;
    const Agreement &total = count_.Agreement().total;
    const auto dice = total.Dice();
    shown += " · " + GroupedNumber(total.matched) + " matched, " + GroupedNumber(total.otherClass) + " of two classes, "
             + GroupedNumber(total.onlyInA) + " only here, " + GroupedNumber(total.onlyInB) + " only there · Dice "
             + (dice ? FixedDecimals(*dice, 3) : "none");
    if (Settled().Decided() > 0)
        shown += " · " + DecidedNote();
    return shown;
}

std::string ShownSecondCount::DecidedNote() const
{
    const Settlement &settled = Settled();
    const std::size_t decided = settled.Decided();
    // The total is the decided and the undecided together: 12 decided with 2 left give "decided 12
    // of 14".
    return "decided " + GroupedNumber(decided) + " of " + GroupedNumber(decided + settled.undecided);
}

std::optional<Disagreement> ShownSecondCount::Step(int step, const MarkerPlane &plane)
{
    // The smallest coordinate stands before the places on a plane, so a first step forward finds
    // the first open disagreement, and a first step back goes round to the last.
    constexpr auto kBefore = std::numeric_limits<std::int32_t>::min();
    // On another plane, the steps begin again.
    const bool here = at_ && at_->plane == plane;
    const std::int32_t x = here ? at_->x : kBefore;
    const std::int32_t y = here ? at_->y : kBefore;
    const auto open = DisagreementsOnPlane(Open(), plane);
    // The search goes by coordinates and not by finding at_ in the list, so stepping goes on from
    // the same place even when that disagreement has since been settled. A step of 0 counts as a
    // step back.
    const auto next = step > 0 ? DisagreementAfter(open, x, y) : DisagreementBefore(open, x, y);
    // When the plane has nothing open, at_ keeps its old place.
    if (next)
        at_ = next;
    return next;
}

std::string ShownSecondCount::StepNote(const Disagreement &at, bool countsHidden) const
{
    const std::string kind = DisagreementKindText(at.kind);
    if (countsHidden)
        return "Disagreement: " + kind;
    const auto open = DisagreementsOnPlane(Open(), at.plane);
    const auto place = std::find(open.begin(), open.end(), at) - open.begin();
    // The position found counts from 0 and the reader's from 1: the first of 14 open on the plane
    // reads "Disagreement 1 of 14".
    std::string note =
        "Disagreement " + GroupedNumber(std::uint64_t(place + 1)) + " of " + GroupedNumber(open.size()) + ": " + kind;
    if (Settled().Decided() > 0)
        note += " · " + DecidedNote();
    return note;
}

} // namespace tallyra
