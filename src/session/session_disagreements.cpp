// The counting session's decisions on the disagreements with a second
// count: a side taken on one, as one undoable step, and the decisions
// written beside the count exported.
#include "comparison/decisions_file.h"
#include "session/counting_session.h"

#include <filesystem>

namespace tallyra {

void CountingSession::LayDecisions()
{
    if (second_)
        second_->SetDecisions(decisionLog_.InForce(second_->Path()));
}

bool CountingSession::TakeOtherSide(const Dispute &dispute)
{
    if (!dispute.inOther) {
        store_.RemoveAt(*dispute.inThis);
        return true;
    }
    const MarkerLine other = second_->count().There()[*dispute.inOther];
    if (dispute.inThis) {
        store_.SetMarkerClass(*dispute.inThis, other.markerClass);
        return true;
    }
    // A full store takes nothing and says so.
    return store_.AddMarker(other.markerClass, other.x, other.y, other.plane);
}

void CountingSession::DecideDisagreement(const Disagreement &disagreement, DecidedSide side)
{
    const SecondCount &count = second_->count();
    const auto dispute = count.DisputeOf(disagreement);
    if (!dispute)
        return;
    // Named by the markers as they are before the side is taken.
    const Decision decision = DecisionOn(count.Here(), count.There(), *dispute, side);
    bool decided = false;
    {
        const ScopedStep step(*this);
        if (side == DecidedSide::This || TakeOtherSide(*dispute)) {
            const std::uint32_t number = decisionLog_.Add(second_->Path(), decision);
            history_.RecordDecision({kDisagreementList, number, 0, 1});
            // Keeping this count's side changes no marker: only the journal
            // keeps the decision through a crash.
            if (journal_)
                journal_->Decided({second_->Path(), decision}, true);
            LayDecisions();
            decided = true;
        }
    }
    if (!decided)
        return;
    SettleSecondCount();
    std::string note = side == DecidedSide::Other ? "The second count's side is taken" : "This count's side is kept";
    if (!countsHidden_)
        note += " · " + second_->DecidedNote();
    TellListeners([&note](auto &l) {
        l.DecisionsChanged();
        l.Note(note);
    });
}

void CountingSession::WriteDecisions(const std::string &countPath)
{
    SettleSecondCount();
    const std::string path = DecisionsFileBeside(countPath);
    WriteDecisionsFile(path, second_->Standing());
    decisionLog_.MarkWritten(second_->Path());
    const std::string note = "The decisions are written to " + std::filesystem::path(path).filename().string();
    TellNote(note);
}

} // namespace tallyra
