#pragma once

#include "markers/marker.h"
#include "markers/marker_line.h"
#include "markers/marker_place.h"
#include "comparison/disagreement_decisions.h"
#include "journal/picture_identity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace tallyra {

// A journal file is the magic line, then records, each
//     payload length  u32
//     type            u8
//     payload
//     CRC-32          u32, of the length, type and payload
// with every number little-endian. The first record is the header, the
// second the whole store when the journal began; the changes follow. A
// record cut short by the program's death or a power cut fails its length
// or checksum and is dropped.
//
// The header's version says which records the journal may hold. Version 2
// added the rejections of proposals, version 3 the markers on a stack's
// planes (the records of places on planes, which a journal of a flat
// picture's count never holds), version 4 the decisions on a second count's
// disagreements; the records of the versions before are laid out as they
// were, so that their journals still replay. A reader refuses a version
// newer than its own rather than misread it.
inline constexpr std::string_view kJournalMagic = "Tallyra journal\n";
inline constexpr std::uint16_t kJournalVersion = 4;
// The largest payload is a start or replacement of a full store on planes.
inline constexpr std::size_t kLargestPayload = std::size_t(1) << 21;

enum class RecordType : std::uint8_t {
    // version u16, picture size u64, picture modification time i64 (ns),
    // the picture's path (the rest of the payload)
    Header = 1,
    // point size i32, then the places of all markers, oldest first
    Start = 2,
    // index u16, place
    Insertion = 3,
    // index u16
    Removal = 4,
    // index u16, centre x i32, y i32
    Move = 5,
    // index u16, class u8
    Relabel = 6,
    // from u16, then the places of the markers from that index on
    Replacement = 7,
    // point size i32
    PointSize = 8,
    // Since version 2: place, diameter f32 (its IEEE bits as u32),
    // rejected u8: 1 when the proposal there was rejected, 0 when the
    // rejection was taken back. After the start, one for each place rejected
    // when the journal began.
    Rejection = 9,
    // Since version 3, Start, Insertion and Replacement where a marker
    // lies off the first plane, with places on planes.
    StartOnPlanes = 10,
    InsertionOnPlane = 11,
    ReplacementOnPlanes = 12,
    // Since version 4: x i32, y i32, this count's class u8 and the other's
    // (as a place's, kNoDecisionClass for none), side u8 (0 this count's,
    // 1 the other's), decided u8: 1 when the decision was made, 0 when it
    // was taken back; then the second count's path (the rest of the
    // payload). After the start and its rejections, one for each decision
    // in force when the journal began.
    Decision = 13,
};
// The version that first wrote records of the type.
std::uint16_t FirstVersionOf(RecordType type);
// A place: class u8 (0 R, 1 G, 2 B, 3 K), centre x i32, centre y i32.
inline constexpr std::size_t kPlaceBytes = 9;
// A place on a plane: a place, then z i32 and t i32 from 0.
inline constexpr std::size_t kPlaneBytes = 8;
inline constexpr std::size_t kPlaceOnPlaneBytes = kPlaceBytes + kPlaneBytes;
// A decision's class where a count has no marker.
inline constexpr std::uint8_t kNoDecisionClass = 4;

// A proposal rejected on the picture: never proposed again there.
struct RejectedPlace {
    MarkerLine place;
    float diameter = 0;

    friend bool operator==(const RejectedPlace &, const RejectedPlace &) = default;
};

// A decision on a disagreement with a second count, and the file of that
// count as it was chosen.
struct SecondCountDecision {
    std::string countPath;
    Decision decision;

    friend bool operator==(const SecondCountDecision &, const SecondCountDecision &) = default;
};

// Records framed as they will lie in the file, gathered on their way there.
class JournalRecords {
public:
    // The file's beginning: the magic and the header record.
    void Header(const PictureIdentity &picture);
    void Start(std::int32_t pointSize, std::span<const Marker> markers);
    void Insertion(std::size_t index, const MarkerPlace &place);
    void Removal(std::size_t index);
    // A move right after a move of the same marker replaces it: a drag
    // keeps only where it ended.
    void Move(std::size_t index, std::int32_t x, std::int32_t y);
    void Relabel(std::size_t index, MarkerClass markerClass);
    void Replacement(std::size_t from, std::span<const Marker> markers);
    void PointSize(std::int32_t size);
    void Rejection(const RejectedPlace &rejected, bool stands);
    // A decision made (`stands`), or taken back.
    void Decided(const SecondCountDecision &decided, bool stands);

    std::string_view Bytes() const { return bytes_; }
    // Forgets the records, keeping the memory for the next ones.
    void Clear();

private:
    static constexpr std::size_t kNoMove = std::numeric_limits<std::size_t>::max();

    void Open(RecordType type);
    void Close();
    void Put(std::uint64_t value, int bytes);
    void PutPlace(const MarkerPlace &place, bool onPlanes);
    void PutPlaces(std::span<const Marker> markers, bool onPlanes);

    std::string bytes_;
    // Where the open record begins.
    std::size_t open_ = 0;
    // Where the last record begins, when it is a move, and of which marker.
    std::size_t lastMove_ = kNoMove;
    std::size_t lastMoveIndex_ = 0;
};

enum class RecordsEnd {
    // Every byte read as whole records.
    Complete,
    // The last record was cut short, as a write that the program's death
    // or a power cut interrupted leaves it: dropped.
    Torn,
    // A record before the end does not read: it and everything after it
    // are left.
    Damaged,
};

// Calls `onRecord` with each whole record of `records` (the bytes after the
// magic) in order, until one is torn or damaged or `onRecord` returns false
// for a record whose content makes no sense, which counts as damage.
RecordsEnd ForEachRecord(std::span<const std::uint8_t> records,
                         const std::function<bool(RecordType, std::span<const std::uint8_t>)> &onRecord);

} // namespace tallyra
