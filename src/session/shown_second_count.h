#pragma once

#include "markers/marker_line.h"
#include "markers/marker_store.h"
#include "comparison/disagreement_decisions.h"
#include "comparison/second_count.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// What the read-out calls a kind of disagreement: "only in this count".
const char *DisagreementKindText(Disagreement::Kind kind);

// A second observer's count shown over the picture: matched with the store
// as compare matches two counts, following every edit of the store, with
// the decisions made on its disagreements, stepped through open
// disagreement by open disagreement, with the read-outs that tell of it.
class ShownSecondCount {
public:
    // Matches `lines`, read from the file at `path`, with the store at once,
    // and follows the store from then on; the store must outlive it.
    ShownSecondCount(std::vector<MarkerLine> lines, std::string path, MarkerStore &store);

    const SecondCount &count() const { return count_; }
    // The file as it was chosen.
    const std::string &Path() const { return path_; }
    // Matches afresh what an edit changed too much to follow.
    void CatchUp() { count_.CatchUp(); }

    // The decisions laid on the count, in the order they were made.
    void SetDecisions(std::vector<Decision> decisions);
    // The decisions laid on the counts as they are now. Like Open(), valid
    // until the next edit of the store or of the decisions.
    const Settlement &Settled() const;
    // The disagreements no decision settles, in the order of
    // SecondCount::Disagreements(): those left to decide.
    const std::vector<Disagreement> &Open() const;
    bool IsOpen(const Disagreement &d) const;
    // The decisions that a merge of the counts as they are now takes: those
    // that settle a disagreement or were carried out, in their order.
    std::vector<Decision> Standing() const;

    // The file, the radius and, unless the counts are hidden, the agreement
    // as compare tells it and, once there are decisions, DecidedNote.
    std::string Summary(bool countsHidden) const;
    // "decided 12 of 14": the decisions standing, of them and the open
    // disagreements.
    std::string DecidedNote() const;
    // The next (`step` 1) or previous (-1) open disagreement of the plane
    // from the one last stepped to there, going round at the ends; none when
    // none is open there.
    std::optional<Disagreement> Step(int step, const MarkerPlane &plane = {});
    // What the read-out says of the disagreement stepped to, numbered among
    // the open ones of its plane.
    std::string StepNote(const Disagreement &at, bool countsHidden) const;

private:
    // What is derived from the count and the decisions, and from which.
    struct Derived {
        std::uint64_t revision = 0;
        std::uint64_t decisions = 0;
        Settlement settled;
        std::vector<Disagreement> open;
    };
    const Derived &Derive() const;

    SecondCount count_;
    std::string path_;
    std::string name_;
    std::vector<Decision> decisions_;
    // Grows with every SetDecisions.
    std::uint64_t decisionsRevision_ = 0;
    mutable std::optional<Derived> derived_;
    // The disagreement last stepped to; the steps go on from its place.
    std::optional<Disagreement> at_;
};

} // namespace tallyra
