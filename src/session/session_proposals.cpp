// The counting session's commands on proposals: learning them off the
// window's thread, the decisions on them, their audit, and the one list of
// what is open to decide.
#include "proposals/audit_fields.h"
#include "render/drawn_disagreements.h"
#include "session/counting_session.h"
#include "session/proposal_notes.h"
#include "session/readout_numbers.h"

#include <exception>

namespace tallyra {

namespace {

// Shared by the keys that need proposals on show, so that each gives the same way forward.
constexpr const char *kNoneShown = "No proposals shown: P proposes from the markers of the class";

} // namespace

void CountingSession::TellProposals(const std::string &note)
{
    TellListeners([&note](auto &l) {
        l.DecisionsChanged();
        l.Note(note);
    });
}

// Side of a square field in picture pixels, for both the audit and Shift+A. The drawn grid's
// spacing wins while the grid is shown, so that fields match what the user sees; it also stands in
// when gridSpacing_ is below 1.
std::int32_t CountingSession::FieldSpacing() const
{
    if (layers_.GridShown() || gridSpacing_ < 1)
        return layers_.Grid().DrawnGridSpacing();
    return gridSpacing_;
}

// One command with three outcomes, tried in this order: a run under way is stopped, proposals on
// show are hidden, and otherwise a new run starts from the markers of the class.
void CountingSession::Propose(MarkerClass markerClass)
{
    if (run_) {
        // The run stops within moments; nothing waits for it here.
        run_->Stop();
        // Kept rather than destroyed, because the run's destructor would wait for its thread here.
        // With run_ empty, TakeProposals finds nothing to take from it. It still reads the photo
        // until it ends, which is why CancelProposals clears stopping_ too.
        stopping_ = std::move(run_);
        TellListeners([](auto &l) {
            l.ProposalRunChanged();
            l.Note("Proposing cancelled");
        });
        return;
    }
    if (proposalsShown_) {
        // Only the showing ends: the book stays, so its decisions, its learnt class and its audit
        // are still there when the next run is taken.
        proposalsShown_ = false;
        TellProposals("The proposals are hidden: P learns again from the markers");
        return;
    }
    std::vector<MarkedPlace> examples;
    for (const Marker &m : store_.Markers())
        if (m.markerClass == markerClass && m.plane == planeShown_
            && layers_.Photo().Contains(m.CentreX(), m.CentreY()))
            examples.push_back({m.CentreX(), m.CentreY()});
    if (examples.size() < kLeastMarkersToLearn) {
        const std::string note = TooFewNote(markerClass, examples.size(), countsHidden_);
        TellNote(note);
        return;
    }
    // Remembered from the start of the run, since TakeProposals is not told the class when the
    // result comes in.
    runClass_ = markerClass;
    // This callback runs on the run's own thread. It copies the function under the lock and calls
    // it after unlocking, so the function may itself call OnProposalsFinished. It must not call
    // TakeProposals directly: that destroys the run, and the thread would have to join itself.
    run_ = std::make_unique<ProposalRun>(layers_.Photo(), std::move(examples), [this] {
        std::function<void()> finished;
        {
            const std::lock_guard lock(finishedMutex_);
            finished = proposalsFinished_;
        }
        if (finished)
            finished();
    });
    TellListeners([](auto &l) { l.ProposalRunChanged(); });
}

void CountingSession::OnProposalsFinished(std::function<void()> finished)
{
    // The run's thread reads the function at its end, hence the lock. A copy it has already made
    // may still be called after this returns.
    const std::lock_guard lock(finishedMutex_);
    proposalsFinished_ = std::move(finished);
}

// Waits for both the run under way and one stopped earlier, so that on return no run reads the
// photo any more. This has to come before the photo is changed or freed. Listeners hear of it only
// if a run was under way, as Propose has already told them of a stopped one.
void CountingSession::CancelProposals()
{
    stopping_.reset();
    if (!run_)
        return;
    run_.reset();
    TellListeners([](auto &l) { l.ProposalRunChanged(); });
}

void CountingSession::CancelProposalsOnPhoto()
{
    // Read first, because cancelling empties run_ and the note would never be told.
    const bool running = ProposalProgress().has_value();
    CancelProposals();
    if (running)
        TellNote("Proposing cancelled: the photo changed");
}

std::optional<double> CountingSession::ProposalProgress() const
{
    if (!run_)
        return std::nullopt;
    return run_->Progress();
}

std::chrono::steady_clock::duration CountingSession::ProposalRunTime() const
{
    return run_ ? run_->Elapsed() : std::chrono::steady_clock::duration::zero();
}

// Takes a finished run's outcome into the book and shows it. The run is released before an error
// is thrown on, so a failed run leaves the session ready for another try and the earlier proposals
// as they were.
void CountingSession::TakeProposals()
{
    // A run cancelled or taken already leaves nothing to take.
    if (!run_ || !run_->Done())
        return;
    ProposalRun::Outcome outcome = run_->Take();
    const std::size_t examples = run_->Examples();
    run_.reset();
    TellListeners([](auto &l) { l.ProposalRunChanged(); });
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if (!proposals_)
        proposals_ = std::make_unique<ProposalBook>(store_, planeShown_);
    // The audit's fields are drawn once a picture, and again for another class.
    const bool newAudit = proposals_->LearntClass() != runClass_;
    const std::int32_t spacing = FieldSpacing();
    std::optional<std::vector<WholeField>> audit;
    // Only the file's name goes in, without its folder, so the choice does not depend on where the
    // picture lies.
    if (newAudit)
        audit = ChooseAuditFields(layers_.width(), layers_.height(), spacing,
                                  std::filesystem::path(imageFileName_).filename().string());
    proposals_->Propose(outcome.learnt, runClass_, std::move(audit));
    proposalsShown_ = true;
    std::string note = LearntNote(examples, runClass_, outcome.learnt.search, countsHidden_) + " · "
                       + TallyNote(proposals_->Tally(), countsHidden_);
    if (newAudit) {
        // Integer division drops the cut-off fields at the right and bottom: 1000 by 700 pixels at
        // spacing 300 gives 3 * 2 = 6 whole fields.
        const auto whole = std::uint64_t(layers_.width() / spacing) * std::uint64_t(layers_.height() / spacing);
        note +=
            " · " + (proposals_->Audit().empty() ? NoAuditNote(spacing) : AuditPlanNote(proposals_->Audit(), whole));
    }
    TellProposals(note);
}

void CountingSession::DropProposals()
{
    CancelProposals();
    // Noted before the resets. keyed_ counts as well, since the keys may rest on a disagreement
    // with no book there at all.
    const bool had = proposals_ || keyed_;
    proposals_.reset();
    proposalsShown_ = false;
    stepped_.reset();
    keyed_ = false;
    if (had)
        TellListeners([](auto &l) { l.DecisionsChanged(); });
}

std::optional<KeyedPlace> CountingSession::Keyed() const
{
    // Asked afresh on each call, so a thing decided since it was stepped to loses its mark even
    // though keyed_ is still set.
    if (!keyed_ || !stepped_ || !OpenDecisions().StillOpen(*stepped_))
        return std::nullopt;
    if (stepped_->kind == OpenDecision::Kind::Proposal)
        return KeyedPlace{stepped_->x, stepped_->y, double(proposals_->At(stepped_->proposal).diameter)};
    // Around both markers of a pair, so that the one to decide shows far out.
    const SecondCount &count = second_->count();
    const auto dispute = count.DisputeOf(stepped_->disagreement);
    if (!dispute)
        return std::nullopt;
    return RingAround(count.MarkedPlaces(*dispute), store_.PointSize());
}

// Goes by the book and not by proposalsShown_, so rejected places are still returned while the
// proposals are hidden.
std::vector<RejectedPlace> CountingSession::RejectedPlaces() const
{
    std::vector<RejectedPlace> rejected;
    if (!proposals_)
        return rejected;
    for (std::uint32_t id = 0; id < proposals_->size(); ++id) {
        const ProposedPlace &place = proposals_->At(id);
        if (place.state == ProposalState::Rejected)
            rejected.push_back({place.line, place.diameter});
    }
    return rejected;
}

// Sets the state of one item in either list, without recording a step in the history; Reject does
// that itself. For a disagreement, state 0 takes the decision out of force and anything else puts
// it in force, matching the 0 and 1 that DecideDisagreement records.
void CountingSession::Decide(std::uint8_t list, std::uint32_t item, std::uint8_t state)
{
    if (list == kDisagreementList) {
        const auto changed = decisionLog_.SetInForce(item, state != 0);
        if (journal_ && changed)
            journal_->Decided(*changed, state != 0);
        LayDecisions();
        TellListeners([](auto &l) { l.DecisionsChanged(); });
        return;
    }
    if (list != kProposalList || !proposals_ || item >= proposals_->size())
        return;
    const ProposedPlace &place = proposals_->At(item);
    // Taken before the decision, to compare with the state after it. Only a change into or out of
    // Rejected is journalled here: open to rejected writes true, rejected to open writes false,
    // and open to accepted writes nothing.
    const bool wasRejected = place.state == ProposalState::Rejected;
    proposals_->Decide(item, ProposalState(state));
    const bool rejected = place.state == ProposalState::Rejected;
    if (journal_ && wasRejected != rejected)
        journal_->Rejection({place.line, place.diameter}, rejected);
    TellListeners([](auto &l) { l.DecisionsChanged(); });
}

bool CountingSession::AcceptProposal(std::uint32_t id)
{
    if (!ShownProposals() || id >= proposals_->size() || !proposals_->IsOpen(id))
        return false;
    bool added = false;
    {
        // The block ends the step before listeners are told, so they hear of it once the step is
        // complete.
        const ScopedStep step(*this);
        added = AcceptOpen(id);
    }
    if (added)
        TellProposals(countsHidden_ ? std::string("Proposal accepted") : TallyNote(proposals_->Tally(), false));
    return added;
}

// Accepts one proposal inside a step the caller has opened, so that a whole field can be one step.
// The proposal must be open, as the history records Open as the state to go back to. The marker is
// added first: if the store refuses it, the proposal stays open and nothing is recorded.
bool CountingSession::AcceptOpen(std::uint32_t id)
{
    const MarkerLine at = proposals_->At(id).line;
    // A full store takes nothing and says so.
    if (!store_.AddMarker(at.markerClass, at.x, at.y, planeShown_))
        return false;
    proposals_->Decide(id, ProposalState::Accepted);
    history_.RecordDecision(
        {kProposalList, id, std::uint8_t(ProposalState::Open), std::uint8_t(ProposalState::Accepted)});
    return true;
}

// Takes an open proposal, since Open is recorded as its former state; the reject key gets its id
// from KeyTarget, which returns only open things.
void CountingSession::Reject(std::uint32_t id)
{
    {
        const ScopedStep step(*this);
        Decide(kProposalList, id, std::uint8_t(ProposalState::Rejected));
        history_.RecordDecision(
            {kProposalList, id, std::uint8_t(ProposalState::Open), std::uint8_t(ProposalState::Rejected)});
    }
    TellProposals(countsHidden_ ? std::string("Proposal rejected") : TallyNote(proposals_->Tally(), false));
}

// Finds what the accept and reject keys act on. The thing last stepped to comes first while it is
// open and in view, then an open disagreement under the pointer, then an open ring. Without any of
// these it tells the user why and returns nothing, so callers need no note of their own.
std::optional<OpenDecision> CountingSession::KeyTarget(const UnderPointer &under, const IntRect &inView)
{
    // The disagreements open are those of the store as it is now.
    if (second_)
        SettleSecondCount();
    if (keyed_ && stepped_) {
        if (OpenDecisions().StillOpen(*stepped_) && inView.Contains(stepped_->x, stepped_->y))
            return stepped_;
        // Decided, or out of sight: the keys go back to the pointer.
        keyed_ = false;
        TellListeners([](auto &l) { l.DecisionsChanged(); });
    }
    // A disagreement's mark lies over the rings.
    if (under.disagreement && second_ && second_->IsOpen(*under.disagreement))
        return DisagreementDecision(*under.disagreement);
    if (under.ring && ShownProposals() && *under.ring < proposals_->size() && proposals_->IsOpen(*under.ring))
        return ProposalDecision(*proposals_, *under.ring);
    // The open cases have returned by now, so a disagreement still under the pointer is a decided
    // one. The later notes name only the kinds that are on show.
    const char *why = kNoneShown;
    if (under.disagreement && second_)
        why = "This disagreement is decided: Ctrl+Z takes the decision back";
    else if (ShownProposals() && second_)
        why = "Nothing open to decide under the pointer";
    else if (ShownProposals())
        why = "No open proposal under the pointer";
    else if (second_)
        why = "No open disagreement under the pointer";
    TellNote(why);
    return std::nullopt;
}

void CountingSession::AcceptKey(const UnderPointer &under, const IntRect &inView)
{
    const auto target = KeyTarget(under, inView);
    if (!target)
        return;
    // Accepting a disagreement takes the second count's side; RejectKey keeps this count's.
    if (target->kind == OpenDecision::Kind::Proposal)
        AcceptProposal(target->proposal);
    else
        DecideDisagreement(target->disagreement, DecidedSide::Other);
}

void CountingSession::RejectKey(const UnderPointer &under, const IntRect &inView)
{
    const auto target = KeyTarget(under, inView);
    if (!target)
        return;
    if (target->kind == OpenDecision::Kind::Proposal)
        Reject(target->proposal);
    else
        DecideDisagreement(target->disagreement, DecidedSide::This);
}

// Accepts the open proposals of one field as a single step. The field must be seen whole, so that
// nothing is accepted out of sight.
void CountingSession::AcceptField(std::optional<std::pair<std::int32_t, std::int32_t>> pointer, const IntRect &inView)
{
    if (!ShownProposals()) {
        TellNote(kNoneShown);
        return;
    }
    if (!pointer || !layers_.Photo().Contains(pointer->first, pointer->second)) {
        TellNote("Shift+A accepts the open proposals of the field under the pointer");
        return;
    }
    const std::int64_t side = FieldSpacing();
    const auto [x, y] = *pointer;
    // With side 300 and the pointer at x 730, y 410, this is row 1, column 2, with left 600 and
    // top 300, named "field 2,3". In a picture 800 wide, the field below is cut to x 600 to 800,
    // and only that part must be in view.
    const WholeField named{y / side, x / side, x / side * side, y / side * side, side};
    // The field as far as the picture reaches.
    const IntRect field{named.left, named.top, std::min<std::int64_t>(named.left + side, layers_.width()),
                        std::min<std::int64_t>(named.top + side, layers_.height())};
    if (field.x0 < inView.x0 || field.y0 < inView.y0 || field.x1 > inView.x1 || field.y1 > inView.y1) {
        TellNote(FieldName(named) + " is not wholly in view: Shift+A accepts only a field seen whole");
        return;
    }
    const std::vector<std::uint32_t> open = proposals_->OpenWithin(field);
    if (open.empty()) {
        // An unchecked audit field gets a note of its own, because it is to be counted by hand
        // first.
        const auto audited = proposals_->AuditFieldAt(x, y);
        TellNote(audited && !proposals_->Audit()[*audited].checked
                     ? FieldName(named) + " is an audit field: count it by hand, then V over it"
                     : "No open proposal in " + FieldName(named));
        return;
    }
    std::size_t accepted = 0;
    {
        const ScopedStep step(*this);
        // Stops at the first marker the store refuses. Those already accepted stay: if 3 of 5 fit,
        // the note says 3 and one undo step holds them. With none accepted, no note follows the
        // store's own message.
        for (const std::uint32_t id : open) {
            if (!AcceptOpen(id))
                break;
            ++accepted;
        }
    }
    if (accepted == 0)
        return;
    TellProposals(countsHidden_ ? "The open proposals of " + FieldName(named) + " are accepted"
                                : "accepted " + GroupedNumber(accepted) + " in " + FieldName(named) + " · "
                                      + TallyNote(proposals_->Tally(), false));
}

void CountingSession::CheckAuditField(std::optional<std::pair<std::int32_t, std::int32_t>> pointer)
{
    if (!ShownProposals()) {
        TellNote(kNoneShown);
        return;
    }
    if (proposals_->Audit().empty()) {
        TellNote("No audit on this picture");
        return;
    }
    const auto index = pointer ? proposals_->AuditFieldAt(pointer->first, pointer->second) : std::nullopt;
    if (!index) {
        TellNote("Not an audit field: V checks an outlined field once it is counted by hand");
        return;
    }
    // The field is checked before the totals are read for the note, so that they are those after
    // this check.
    const AuditResult &result = proposals_->CheckAuditField(*index);
    TellProposals(AuditResultNote(proposals_->Audit()[*index].field, result, proposals_->CheckedTotal(),
                                  proposals_->CheckedFields(), proposals_->Audit().size(), countsHidden_));
}

// Moves to the next or previous open thing and makes it the target of the keys. With no proposals
// shown, StepDisagreement does the stepping instead.
void CountingSession::StepDecision(int step)
{
    const ProposalBook *book = ShownProposals();
    if (!book) {
        StepDisagreement(step);
        return;
    }
    if (second_)
        SettleSecondCount();
    // Built after the second count is settled, because it only refers to the book and the
    // disagreements and keeps no copy. It is made anew for each step rather than held across
    // decisions.
    const DecisionSteps steps(book, DisagreementsShown());
    const auto next = steps.Step(stepped_, step);
    if (!next) {
        TellNote("Nothing open to decide");
        return;
    }
    // Set before listeners are told, so that one asking for Keyed() gets the new place.
    stepped_ = next;
    keyed_ = true;
    std::string what = "a proposal";
    if (next->kind == OpenDecision::Kind::Disagreement)
        what = std::string("a disagreement, ") + DisagreementKindText(next->disagreement.kind);
    // Both the place and the total are counts, so blind counting leaves only the kind of thing to
    // decide.
    const std::string note = countsHidden_ ? "To decide: " + what
                                           : GroupedNumber(steps.PlaceOf(*next)) + " of " + GroupedNumber(steps.size())
                                                 + " to decide: " + what;
    TellListeners([&next, &note](auto &l) {
        l.DecisionsChanged();
        l.PlaceStepped(next->x, next->y);
        l.Note(note);
    });
}

} // namespace tallyra
