#pragma once

#include "markers/marker_change.h"
#include "markers/marker_store.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace tallyra {

// Undo and redo of the marker list. As one more listener of the store it
// records every change of the list, whoever makes it, and undoes a step by
// calling the store's own operations, so views and counters follow as they
// do for any edit. A restored marker takes the point size of the moment
// around its centre, on its plane; point-size changes are not steps.
//
// A cleared list, and the markers of a batch, are kept packed, at 9 bytes a
// marker on a flat picture (PackedPlaces).
//
// Decisions that change no marker (a proposal rejected) are steps too, or
// parts of one, recorded by the one who made them and given back to the
// decision keeper on undo and redo; they leave the list exported as it was.
class MarkerHistory : private MarkerStoreListener {
public:
    // Listens to `store` until destroyed; the store must outlive it.
    explicit MarkerHistory(MarkerStore &store);
    ~MarkerHistory() override;
    MarkerHistory(const MarkerHistory &) = delete;
    MarkerHistory &operator=(const MarkerHistory &) = delete;

    // The changes from BeginStep to the matching EndStep are one step: a
    // drag from press to release, a command. Pairs may nest; the outermost
    // pair makes the step. A change outside any pair is a step of its own,
    // and so is a batch of the store: an import, also one that a bad line
    // stopped. A pair that left the list as it was (a click on a marker, a
    // marker dragged back to its place) makes no step. The first step made
    // after an undo drops the steps that could have been redone.
    void BeginStep();
    void EndStep();

    // Records a decision already made, in the open step or as a step of its
    // own; undo gives `keeper` (SetDecisionKeeper) back its `from` state and
    // redo its `to`.
    void RecordDecision(const DecisionChange &decision);
    // Null for none; the keeper must outlive the history or be taken away.
    void SetDecisionKeeper(DecisionKeeper *keeper) { keeper_ = keeper; }

    // Never while a step is open: a drag in progress is not yet a step.
    bool CanUndo() const;
    bool CanRedo() const;
    // Each does nothing when it cannot.
    void Undo();
    void Redo();

    // Forgets every step, as when a picture opens and its markers go, and
    // takes the list as it is as exported.
    void Clear();

    // Whether the list has changed since it was last exported; decisions
    // alone leave it as it was. MarkClean
    // marks the list as exported (after a successful export; Clear does it
    // for a newly opened picture). Undoing or redoing back to the marked
    // step is clean again; once the marked step has been dropped by a new
    // change after an undo, the list stays changed until the next mark.
    void MarkClean();
    // Takes the list as it is as not exported, as a count restored after a
    // crash is, until the next MarkClean.
    void MarkUnexported();
    bool IsDirty() const;

private:
    void MarkerAdded(std::size_t index) override;
    void MarkerRemoved(std::size_t index, const Marker &removed) override;
    void MarkerMoved(std::size_t index, const Marker &before) override;
    void MarkerClassChanged(std::size_t index, MarkerClass before) override;
    void MarkersReplaced(std::size_t from, const std::vector<Marker> &before) override;

    void Record(MarkerChange change);
    void CloseStep();
    std::size_t StepStart(std::size_t step) const { return step == 0 ? 0 : ends_[step - 1]; }
    static bool ChangesMarkers(const std::vector<MarkerChange> &changes, std::size_t from, std::size_t to);

    static constexpr std::size_t kNoMark = std::numeric_limits<std::size_t>::max();

    MarkerStore &store_;
    // The steps done, oldest first, then those that can be redone; ends_
    // holds where each step's changes end.
    std::vector<MarkerChange> changes_;
    std::vector<std::size_t> ends_;
    std::size_t done_ = 0;
    std::vector<MarkerChange> open_;
    int depth_ = 0;
    // The number of steps done when the list was marked as exported.
    std::size_t clean_ = 0;
    bool applying_ = false;
    DecisionKeeper *keeper_ = nullptr;
};

} // namespace tallyra
