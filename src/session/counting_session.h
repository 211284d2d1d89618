#pragma once

#include "base/control_values.h"
#include "markers/class_names.h"
#include "markers/marker_figure.h"
#include "markers/marker_history.h"
#include "markers/marker_store.h"
#include "series/picture_series.h"
#include "journal/journal.h"
#include "journal/picture_identity.h"
#include "proposals/proposal_book.h"
#include "layers/layer_stack.h"
#include "render/compose_view.h"
#include "session/decision_log.h"
#include "session/decision_steps.h"
#include "session/proposal_run.h"
#include "session/session_prompts.h"
#include "session/shown_second_count.h"
#include "session/shown_stack.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tallyra {

// How a picture came to be shown.
enum class Arrival {
    // By the open command or the start: the view shows it at 100 %.
    ByName,
    // By a move through the series: the view keeps the zoom chosen for the
    // picture before, so that a series fitted to the view stays so.
    AlongSeries,
};

// Told of what changed in the session beyond the markers, whose changes the
// store tells its own listeners. Every call comes after the change.
class CountingSessionListener {
public:
    virtual ~CountingSessionListener() = default;
    // A picture became the photo; the layers changed with it, the markers
    // went and a second count was hidden.
    virtual void PictureOpened(Arrival /*arrival*/) {}
    // The layers changed as a whole: the grid, the frame, the static layer
    // or the photo's colours.
    virtual void LayersChanged() {}
    // The photo shows another plane of the stack, other channels of it or
    // other display ranges; the other layers, the markers and their history
    // stayed.
    virtual void PlaneChanged() {}
    // The session showed or hid the grid itself, with the counting frame.
    virtual void GridShownChanged(bool /*shown*/) {}
    virtual void CountsHiddenChanged(bool /*hidden*/) {}
    // A second count came or went: ShownSecond() tells which.
    virtual void SecondCountChanged() {}
    // The markers changed under the shown second count; SettleSecondCount
    // matches it again, once for edits that come together.
    virtual void SecondCountEdited() {}
    // The shown second count was matched again: its marks may have changed.
    virtual void SecondCountMatched() {}
    // A command stepped to the picture point (x, y), for the view to centre.
    virtual void PlaceStepped(std::int32_t /*x*/, std::int32_t /*y*/) {}
    // A short text for the read-out over the view.
    virtual void Note(const std::string & /*text*/) {}
    // An unfinished count came back from its journal, with the point size
    // it was counted at.
    virtual void CountRestored() {}
    // Another plane of a stack is shown, or every plane's markers are shown
    // or hidden: PlaneShown() and EveryPlaneShown() tell which.
    virtual void PlaneShownChanged() {}
    // The proposals changed, came or went, or the place the review keys act
    // on: what ShownProposals() and Keyed() give is to be drawn again.
    virtual void DecisionsChanged() {}
    // A run of learning and proposing began or ended: ProposalProgress()
    // tells how far it has come while it goes.
    virtual void ProposalRunChanged() {}
};

// What the view hit under the pointer for the A and X keys: the open ring
// whose circle holds the pointer, and the disagreement with the second
// count whose mark does, decided or not.
struct UnderPointer {
    std::optional<std::uint32_t> ring = std::nullopt;
    std::optional<Disagreement> disagreement = std::nullopt;
};

// Where the user's journals lie (JournalFolder); none without a home folder,
// and the counts then go unjournalled.
std::optional<std::filesystem::path> UserJournalFolder();

// One counting session: the picture's layers, the marker store with its
// history, the series being counted and the place in it, the names of the
// picture and of its count, and the overlays (the counting frame, a second
// observer's count), with every command on them. The window turns its
// events into these calls and shows what the listeners are told; what the
// user is asked goes through the prompts. Errors are raised for the caller
// to show; what a command changed before its error stays changed.
//
// While a picture is shown its count is journalled (Journal), so that a
// crash loses none of it: the journal begins as the picture opens, goes
// once the count is exported or let go, and offers its count back when the
// picture opens again.
//
// Proposals learnt from the counter's markers (ProposalBook) are drawn over
// the picture and count for nothing until accepted, each acceptance a
// marker at the proposal's centre and one undoable step. The learning runs
// on a thread of its own (ProposalRun), reading the photo, which no command
// changes before it has cancelled the run.
//
// The disagreements with a second count are decided one by one, each
// decision one undoable step (DecisionLog) kept in the journal, and written
// beside the count exported while the second count is shown.
class CountingSession : private MarkerStoreListener, private DecisionKeeper {
public:
    // The prompts must outlive the session. The journals lie in
    // `journalFolder`; with none, nothing is journalled.
    explicit CountingSession(SessionPrompts &prompts,
                             std::optional<std::filesystem::path> journalFolder = UserJournalFolder());
    ~CountingSession() override;
    CountingSession(const CountingSession &) = delete;
    CountingSession &operator=(const CountingSession &) = delete;

    // Listeners are told in the order they were added.
    void AddListener(CountingSessionListener *listener);
    void RemoveListener(CountingSessionListener *listener);

    LayerStack &layers() { return layers_; }
    const LayerStack &layers() const { return layers_; }
    MarkerStore &store() { return store_; }
    const MarkerStore &store() const { return store_; }
    MarkerHistory &history() { return history_; }
    const MarkerHistory &history() const { return history_; }
    MarkerFigureCache &figures() { return figures_; }
    // The figures of the proposals, kept apart from the markers' few sizes.
    MarkerFigureCache &proposalFigures() { return proposalFigures_; }
    const PictureSeries &series() const { return series_; }
    // The full path of the picture shown, as the system's bytes; empty until
    // one opens.
    const std::string &ImageFileName() const { return imageFileName_; }
    bool CountsHidden() const { return countsHidden_; }
    // Null while none is shown.
    const SecondCount *ShownSecond() const { return second_ ? &second_->count() : nullptr; }
    // The disagreements with the second count shown that are open on the
    // plane shown; none without one.
    std::span<const Disagreement> DisagreementsShown() const
    {
        return second_ ? DisagreementsOnPlane(second_->Open(), planeShown_) : std::span<const Disagreement>();
    }
    // The lab's names of the classes: those given, else those of the
    // classes file in the folder of the picture shown; none without either.
    const ClassNames &Names() const { return names_; }

    // Names given, as at the start, outrank every classes file from then on.
    void GiveClassNames(ClassNames names);
    // Tells the read-out the class chosen by its name, as "R · NeuN+", when
    // the classes are named.
    void ClassChosen(MarkerClass markerClass);

    // The TIFF picture shown, held open for its planes; null for any other
    // picture and before one opens.
    const ShownStack *Stack() const { return stack_.get(); }
    // The plane shown: the first of a picture of one.
    PlanePosition Plane() const { return stack_ ? stack_->plane() : PlanePosition{}; }
    // The size of the picture's pixels where its file states it.
    std::optional<PixelSize> pixelSize() const { return stack_ ? stack_->pixelSize() : std::nullopt; }
    // What the status bar says of the picture point (x, y): "x,y", then,
    // where they are known, the point in micrometres and the samples the
    // file stores there, as "153,87 · 38.25,26.10 µm · value 3012".
    std::string PositionReadout(std::int32_t x, std::int32_t y);

    // The plane of a stack shown, {0, 0} for a flat picture and for a
    // picture just opened: markers are placed on it and drawn, dragged,
    // deleted and relabelled there, the second count is stepped through
    // there, and saved pictures show its markers. The stack's keys move it,
    // once its planes are the store's (MarkerStore::SetPlanes); a plane past
    // them is taken to the nearest.
    MarkerPlane PlaneShown() const { return planeShown_; }
    void ShowPlane(MarkerPlane plane);
    // Whether the markers of every other plane are drawn too, faint (Z).
    // They take no clicks.
    bool EveryPlaneShown() const { return everyPlaneShown_; }
    void ToggleEveryPlane();
    // What the read-out says of the plane shown: "12 of 40 markers on this
    // plane"; empty while the counts are hidden.
    std::string PlaneCountNote() const;

    // The grid spacing control's value, taken up when the grid is shown or
    // a picture opens.
    void SetGridSpacing(int value);
    void SetGridShown(bool shown);
    void InvertPhoto();

    // Shows the plane `step` planes on along `axis`, or says why not.
    void StepPlane(PlaneAxis axis, int step);
    // Shows the next of composite, channel 1, channel 2, ...
    void NextChannels();
    // Narrow or widen the display range of each channel shown, or make it
    // automatic again, and say what it is.
    void NarrowDisplayRange();
    void WidenDisplayRange();
    void AutomaticDisplayRange();

    // Asks for the picture and opens it; its folder becomes the series.
    void OpenImage();
    // Opens the first picture of the series the arguments name, with its
    // count; from then on the counts go beside the pictures.
    void OpenSeries(const std::vector<std::string> &arguments);
    // Goes `step` pictures along the series, asking first for markers not
    // exported, and brings the count beside the new picture with it. With
    // no picture shown, a step on offers the unfinished counts instead.
    void MoveInSeries(int step);
    void OpenMaskBitmap();
    void ImportMarkersFromText();
    // Whether a file was written. While a second count is shown on which
    // decisions were made, they are written beside the count as well
    // (DecisionsFileBeside).
    bool ExportMarkersToText();
    void SavePicture();
    void SaveMarkerMask();
    // Whether markers not exported since the last export may go: asks when
    // there are such markers, or decisions on the second count shown not
    // written, and exports them if the user says so. When they may, their
    // journal goes.
    bool MayDiscardMarkers();
    void ClearStaticMarkers();
    void ClearDynamicMarkers();
    void Undo();
    void Redo();
    // The changes from BeginStep to the matching EndStep (a drag from press
    // to release) are one undo step and reach the journal together.
    void BeginStep();
    void EndStep();
    void GiveClass(std::size_t marker, MarkerClass markerClass);

    // Blind counting hides every count the window shows, so that an
    // observer cannot anchor on the running total.
    void ToggleBlindCounting();
    // Shows the counting frame, and the grid with it if it was hidden; or
    // hides the frame, and the grid if the frame showed it.
    void ToggleCountingFrame();
    void ShrinkFrame();
    void GrowFrame();

    // Asks for a second observer's count and shows it, or hides the one shown.
    void ToggleSecondCount();
    // Steps to the next (1) or previous (-1) disagreement with the second
    // count, and marks it; StepDecision does so while no proposals are shown.
    void StepDisagreement(int step);
    // Matches the shown second count again after the edits it was told of.
    void SettleSecondCount();

    // The P key: learns from the markers of `markerClass` on the picture and
    // proposes the rest, off this thread; or, while a run goes, cancels it;
    // or, while the proposals are shown, hides them until P again learns
    // anew from the markers there are then.
    void Propose(MarkerClass markerClass);
    // `finished` is called on the run's thread when a run's proposals wait
    // to be taken; the window then calls TakeProposals on its own thread.
    void OnProposalsFinished(std::function<void()> finished);
    // Shows the proposals of the run that ended, or raises its error.
    void TakeProposals();
    // Cancels a run that goes, leaving nothing of it, and waits until every
    // run cancelled has stopped reading the photo.
    void CancelProposals();
    // The share of the run's work done, while one goes; and how long it has
    // gone.
    std::optional<double> ProposalProgress() const;
    std::chrono::steady_clock::duration ProposalRunTime() const;
    // Null while no proposals are shown.
    const ProposalBook *ShownProposals() const { return proposalsShown_ ? proposals_.get() : nullptr; }
    // The place the review keys act on, while one is marked.
    std::optional<KeyedPlace> Keyed() const;

    // A click inside the ring of an open proposal: a marker of its class at
    // its centre, one undoable step. Whether a marker was placed.
    bool AcceptProposal(std::uint32_t id);
    // The A and X keys: decide the thing last stepped to while it is marked
    // and lies in `inView` (the picture pixels the view shows whole), else
    // what lies open under the pointer, a disagreement's mark before the
    // ring it lies over. A accepts a proposal or takes the second count's
    // side of a disagreement (its lone marker added, this count's lone
    // marker removed, or this count's marker of a pair given the other's
    // class); X rejects a proposal or keeps this count's side, changing no
    // marker. Each is one undoable step.
    void AcceptKey(const UnderPointer &under, const IntRect &inView);
    void RejectKey(const UnderPointer &under, const IntRect &inView);
    // Shift+A: accepts every open ring of the grid field holding the picture
    // pixel `pointer`, as one step, when the field lies wholly in `inView`;
    // the grid's fields, or those of the spacing set while it is hidden.
    void AcceptField(std::optional<std::pair<std::int32_t, std::int32_t>> pointer, const IntRect &inView);
    // The V key over an audited field counted by hand: its proposals show,
    // and the read-out tells how they stand against the count there.
    void CheckAuditField(std::optional<std::pair<std::int32_t, std::int32_t>> pointer);
    // N and Shift+N: the next (1) or previous (-1) thing open to decide, by
    // row then column: the open rings while proposals are shown, and the
    // disagreements while a second count is; it is marked for A and X.
    void StepDecision(int step);

    // `waiting` is called on the journal's writer thread when a trouble of
    // the journal waits to be told; the window then calls TellJournalTrouble
    // on its own thread.
    void OnJournalTrouble(std::function<void()> waiting);
    // Tells the listeners, as a note, of the troubles that waited.
    void TellJournalTrouble();
    // Waits until the journal is written and durable.
    void SettleJournal() const;

private:
    // BeginStep as it is made and EndStep as it goes, also when the step's
    // changes raise.
    class ScopedStep {
    public:
        explicit ScopedStep(CountingSession &session) : session_(session) { session_.BeginStep(); }
        ~ScopedStep() { session_.EndStep(); }
        ScopedStep(const ScopedStep &) = delete;
        ScopedStep &operator=(const ScopedStep &) = delete;

    private:
        CountingSession &session_;
    };

    // The lists that the history records the decisions under.
    static constexpr std::uint8_t kProposalList = 0;
    static constexpr std::uint8_t kDisagreementList = 1;

    void MarkerAdded(std::size_t) override { SecondCountEdited(); }
    void MarkerRemoved(std::size_t, const Marker &) override { SecondCountEdited(); }
    void MarkerMoved(std::size_t, const Marker &) override { SecondCountEdited(); }
    void MarkerClassChanged(std::size_t, MarkerClass) override { SecondCountEdited(); }
    void AllMarkersChanged() override { SecondCountEdited(); }
    void StoreFull() override;
    void Decide(std::uint8_t list, std::uint32_t item, std::uint8_t state) override;

    template <typename Tell>
    void TellListeners(Tell tell);
    // Tells the listeners `note` for the read-out.
    void TellNote(const std::string &note);
    void SecondCountEdited();
    // Opens the picture at `path` as OpenImage does once it is chosen.
    void OpenNamedPicture(const std::string &path);
    // Makes the picture at `path` the photo, as the open command does.
    void LoadPicture(const std::string &path, Arrival arrival);
    // Reads the picture at `path` into the layers: a TIFF through its
    // stack, given to be held open for the planes to come.
    std::unique_ptr<ShownStack> ReadPicture(const std::string &path);
    // `note` with where the view is in a stack of several planes or channels.
    std::string WithPlace(const std::string &note) const;
    // Shows the stack as it now stands, in place of the photo; the photo is
    // black where that fails.
    void ShowStackPlane();
    // After the plane shown moved: shows it and tells where it is.
    void PlaneMoved();
    DecisionSteps OpenDecisions() const { return DecisionSteps(ShownProposals(), DisagreementsShown()); }
    // A display range key: `change` changes the ranges, and the plane is
    // shown through them.
    template <typename Change>
    void ChangeDisplayRange(Change change);
    void OpenSeriesPicture(std::size_t index, Arrival arrival);
    // Takes up the names of the classes file beside the picture just opened,
    // unless names were given. A file that does not read leaves the classes
    // unnamed; its error is returned, to be raised once the picture is open.
    std::string TakeFolderNames(const std::string &picture);
    // The name the export dialog proposes: the shown picture's count file
    // while counting a series, else none, and the dialog keeps its own.
    std::string ProposedExport() const;
    void ShowGrid(bool shown);
    void TellFrameNote();
    void HideSecondCount();
    // The proposals of the picture go, with any run.
    void DropProposals();
    // Before the photo changes: the runs that read it stop, a cancelled one
    // included, and the read-out tells of one that went.
    void CancelProposalsOnPhoto();
    // What the A and X keys act on, or none, the read-out saying why.
    std::optional<OpenDecision> KeyTarget(const UnderPointer &under, const IntRect &inView);
    // A marker at the open proposal's centre, and the proposal accepted,
    // within the step open; whether the store took the marker.
    bool AcceptOpen(std::uint32_t id);
    void Reject(std::uint32_t id);
    // Takes `side` on an open disagreement with the second count shown, as
    // one step.
    void DecideDisagreement(const Disagreement &disagreement, DecidedSide side);
    // The markers edited to the second count's side; whether they were.
    bool TakeOtherSide(const Dispute &dispute);
    // The decisions in force given to the second count shown.
    void LayDecisions();
    // Beside the count exported at `countPath`.
    void WriteDecisions(const std::string &countPath);
    // The places rejected on the picture, for its journal.
    std::vector<RejectedPlace> RejectedPlaces() const;
    void TellProposals(const std::string &note);
    std::int32_t FieldSpacing() const;
    // What became of the journal left of a picture's count.
    enum class Offered { NoJournal, Restored, Discarded, Unreadable };

    // Begins the journal of the picture just opened, first offering back an
    // unfinished count that its journal holds. Whether the count came back.
    bool BeginCount();
    Offered OfferRestore(const std::string &keyPath);
    // Whether there were unfinished counts to offer.
    bool OfferUnfinishedCounts();
    // The count was exported or let go: its journal goes.
    void DropJournal();
    // On the writer's thread.
    void JournalTrouble(const std::string &message);
    Scene SavedScene() { return Scene{layers_, store_, figures_, nullptr, planeShown_}; }

    SessionPrompts &prompts_;
    LayerStack layers_;
    MarkerStore store_;
    MarkerHistory history_;
    MarkerFigureCache figures_;
    std::vector<CountingSessionListener *> listeners_;

    std::string imageFileName_;
    PictureSeries series_;
    // Where the series keys go on from: the picture shown, or the one that
    // last failed to open.
    std::filesystem::path seriesPlace_;
    // Whether the counts go beside the pictures: the program was started
    // with pictures, or the series keys have moved.
    bool countsBesidePictures_ = false;

    ClassNames names_;
    // Whether names_ were given, so that no classes file replaces them.
    bool namesGiven_ = false;

    int gridSpacing_ = GridSpacingValues::kStart;
    bool countsHidden_ = false;
    // Whether the counting frame showed the grid, to hide it with the frame.
    bool frameShowedGrid_ = false;
    std::unique_ptr<ShownSecondCount> second_;
    std::unique_ptr<ShownStack> stack_;
    // Whether the Invert button has inverted the photo, which the planes
    // shown later follow.
    bool photoInverted_ = false;
    // Whether the store changed since the second count was last matched.
    bool secondEdited_ = false;
    MarkerPlane planeShown_;
    bool everyPlaneShown_ = false;

    // The proposals of the picture shown, once there are any.
    std::unique_ptr<ProposalBook> proposals_;
    bool proposalsShown_ = false;
    MarkerFigureCache proposalFigures_;
    // The decisions on second counts made on the picture shown.
    DecisionLog decisionLog_;
    // The thing N stepped to last, and whether it is still marked.
    std::optional<OpenDecision> stepped_;
    bool keyed_ = false;
    std::mutex finishedMutex_;
    std::function<void()> proposalsFinished_;
    MarkerClass runClass_ = MarkerClass::R;
    // After the layers they read and the book they fill: the run going, and
    // one that P cancelled, left to stop without the window waiting for it.
    std::unique_ptr<ProposalRun> run_;
    std::unique_ptr<ProposalRun> stopping_;

    std::mutex troubleMutex_;
    std::vector<std::string> troubles_;
    std::function<void()> troubleWaiting_;
    std::filesystem::path journalFolder_;
    // The picture whose count is journalled.
    std::optional<PictureIdentity> journalled_;
    // Last, so that its writer thread ends before what it tells goes.
    std::unique_ptr<Journal> journal_;
};

template <typename Tell>
void CountingSession::TellListeners(Tell tell)
{
    for (CountingSessionListener *listener : listeners_)
        tell(*listener);
}

} // namespace tallyra
