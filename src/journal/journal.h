#pragma once

#include "markers/marker_store.h"
#include "journal/journal_format.h"
#include "journal/journal_writer.h"
#include "journal/picture_identity.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tallyra {

// Keeps a journal of the count of one picture at a time, so that the count
// outlives the program's death and, a second after each change, a power
// cut. As one more listener of the store it records every change of the
// markers, whoever makes it: an edit, an import, a clear, a resize, undo
// and redo. The caller's thread only encodes the change and hands it to a
// writer thread (JournalWriter); it never waits for the disk.
//
// A picture's journal file is made at the first change after Begin (or
// after Remove), holding the picture's identity and the whole store as it
// was before that change, then the change; every later change follows.
// A count that was never changed thus leaves no journal, and ReadJournal
// replays one from an empty store.
class Journal : private MarkerStoreListener {
public:
    // Listens to `store`, which must outlive it, and keeps the journals in
    // `folder` (JournalFolder()). `onTrouble` hears, on the writer's thread,
    // once, that a journal cannot be written or removed; counting goes on.
    Journal(MarkerStore &store, std::filesystem::path folder, JournalWriter::TroubleHandler onTrouble);
    // Writes and makes durable what was handed over; the file stays.
    ~Journal() override;
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Journals the count of `picture` from now on, beginning from the store
    // as it is now (after a picture opened and its count was imported or
    // restored), the places rejected on it and the decisions in force on
    // its second counts. The journal of the picture before is made durable
    // and kept.
    void Begin(const PictureIdentity &picture, std::vector<RejectedPlace> rejected = {},
               std::vector<SecondCountDecision> decided = {});
    // Journals nothing until the next Begin, as when a picture opens that
    // has no identity to journal it by; the journal before is kept, durable.
    void End();

    // The changes from BeginGesture to the matching EndGesture (a drag from
    // press to release) are handed to the writer together at its end, a
    // drag's steps as one move. A change outside any pair is handed over at
    // once. Pairs may nest; the outermost pair counts.
    void BeginGesture();
    void EndGesture();

    // A proposal was rejected at a place (`stands`), or its rejection was
    // taken back: a change of the count's journal as a marker's is.
    void Rejection(const RejectedPlace &rejected, bool stands);
    // A decision on a disagreement with a second count was made (`stands`),
    // or taken back, as undo takes back the last in force and redo makes it
    // again.
    void Decided(const SecondCountDecision &decided, bool stands);

    // Makes everything handed over durable now: at a move in a series,
    // before a question that could end the program.
    void MakeDurable();
    // The count was exported, or discarded: removes the picture's journal.
    // The next change starts a new one from the store as it is now.
    void Remove();
    // Waits until everything is written and durable.
    void Settle();

    // The file of the picture journalled; empty when there is none.
    const std::filesystem::path &File() const { return file_; }

private:
    void MarkerAdded(std::size_t index) override;
    void MarkerRemoved(std::size_t index, const Marker &removed) override;
    void MarkerMoved(std::size_t index, const Marker &before) override;
    void MarkerClassChanged(std::size_t index, MarkerClass before) override;
    void MarkersReplaced(std::size_t from, const std::vector<Marker> &before) override;
    void AllMarkersChanged() override;

    bool Journalling() const { return !file_.empty(); }
    // The records a new file begins with: the picture and the store now.
    void Restart();
    void Changed();
    void HandOver();

    MarkerStore &store_;
    std::filesystem::path folder_;
    PictureIdentity picture_;
    std::filesystem::path file_;
    JournalRecords records_;
    // records_ holds changes that the writer has not been given.
    bool pending_ = false;
    // The writer has been given the start of file_.
    bool started_ = false;
    std::int32_t pointSize_ = 0;
    int depth_ = 0;
    // What a new file begins with besides the store.
    std::vector<RejectedPlace> rejected_;
    std::vector<SecondCountDecision> decided_;
    // Last, so that its thread ends, everything written, before the rest goes.
    JournalWriter writer_;
};

} // namespace tallyra
