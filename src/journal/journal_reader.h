#pragma once

#include "markers/marker_place.h"
#include "markers/marker_store.h"
#include "journal/journal_format.h"
#include "journal/picture_identity.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tallyra {

// A journal replayed: its picture and the store as the last whole record
// left it.
struct JournalContent {
    PictureIdentity picture;
    std::int32_t pointSize = MarkerStore::kStartPointSize;
    std::vector<MarkerPlace> markers;
    // The places where proposals were rejected, oldest first.
    std::vector<RejectedPlace> rejected;
    // The decisions on second counts in force, in the order made.
    std::vector<SecondCountDecision> decided;
    // The changes replayed after the start.
    std::size_t changes = 0;
    RecordsEnd end = RecordsEnd::Complete;
    // When the journal was last written: its file's modification time.
    std::chrono::system_clock::time_point written;
};

// Replays the bytes of a journal; `written` stays at the epoch. A damaged
// record ends the replay there, as does a change that its store could not
// have made (a place past the end, a full store): the content is then what
// came before it. Raises Error "not a journal", "a journal of a newer
// version (N) of Tallyra" or "the journal's start is damaged".
JournalContent ReplayJournal(std::span<const std::uint8_t> bytes);

// Reads and replays a journal file without changing it. Raises as
// ReplayJournal does, or "Cannot open file PATH" or "Stream read error".
JournalContent ReadJournal(const std::filesystem::path &file);

// The sentence a user reads of a journal that was damaged before its end,
// empty for one that was not. A torn last record says nothing: it is what
// a crash leaves.
std::string DamageNote(const JournalContent &content);

// Puts the replayed markers and point size into `store`, as one batch.
void RestoreJournal(const JournalContent &content, MarkerStore &store);

// Removes a journal file. Raises Error with the system's reason when it
// exists and cannot be removed.
void RemoveJournal(const std::filesystem::path &file);

} // namespace tallyra
