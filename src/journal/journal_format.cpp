/*
 * Frames the changes to a marker store as journal records in memory, and splits a journal's bytes
 * back into records. The methods of JournalRecords that write a record call Open, put the fields
 * and call Close, which fills in the length and adds the checksum; one record must be closed
 * before the next is opened. Finished records gather in bytes_ until Clear. ForEachRecord checks
 * only the frames and leaves the payload's meaning to its callback, so the order and width of the
 * fields put here must match what the journal reader takes out.
 */
#include "journal/journal_format.h"

#include <algorithm>
#include <bit>
#include <optional>

#include <zlib.h>

namespace tallyra {

namespace {

constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kHeadBytes = kLengthBytes + 1;
constexpr std::size_t kChecksumBytes = 4;

std::uint32_t Checksum(const std::uint8_t *bytes, std::size_t size) { return std::uint32_t(::crc32_z(0, bytes, size)); }

// Puts the number together byte by byte, so the result depends neither on the machine's byte order
// nor on the alignment of `bytes`.
std::uint32_t LittleEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

// Whether the places need their planes.
bool OffTheFirstPlane(std::span<const Marker> markers)
{
    return std::any_of(markers.begin(), markers.end(), [](const Marker &m) { return !m.plane.Flat(); });
}

} // namespace

// Replay compares this with the header's version and treats a record too new for its journal as
// damage. A type byte that is no enumerator also gets 1 here, and is refused later, when the
// replay finds no case that applies it.
std::uint16_t FirstVersionOf(RecordType type)
{
    switch (type) {
    case RecordType::Rejection:
        return 2;
    case RecordType::StartOnPlanes:
    case RecordType::InsertionOnPlane:
    case RecordType::ReplacementOnPlanes:
        return 3;
    case RecordType::Decision:
        return 4;
    case RecordType::Header:
    case RecordType::Start:
    case RecordType::Insertion:
    case RecordType::Removal:
    case RecordType::Move:
    case RecordType::Relabel:
    case RecordType::Replacement:
    case RecordType::PointSize:
        break;
    }
    return 1;
}

// Appends the low `bytes` bytes of the value, lowest first: 0x1234 in two bytes becomes 34 12.
// Higher bits are dropped without notice, so an index, put in two bytes, must stay below 65536.
void JournalRecords::Put(std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i, value >>= 8)
        bytes_.push_back(char(value & 0xFF));
}

void JournalRecords::PutPlace(const MarkerPlace &place, bool onPlanes)
{
    Put(std::uint64_t(ClassIndex(place.markerClass)), 1);
    // A negative coordinate goes out as its two's complement bits, -2 as FE FF FF FF, and the
    // reader casts them back.
    Put(std::uint32_t(place.x), 4);
    Put(std::uint32_t(place.y), 4);
    if (onPlanes) {
        Put(std::uint32_t(place.plane.z), 4);
        Put(std::uint32_t(place.plane.t), 4);
    }
}

void JournalRecords::PutPlaces(std::span<const Marker> markers, bool onPlanes)
{
    // A whole store at a time (a start, a clear undone): written in place
    // rather than byte by byte.
    std::size_t at = bytes_.size();
    // Three markers add 27 bytes, or 51 with planes. The loop below must fill exactly that many,
    // in the field order of PutPlace, since the reader parses both with the same code.
    bytes_.resize(at + markers.size() * (onPlanes ? kPlaceOnPlaneBytes : kPlaceBytes));
    // Taken after the resize, which may move the string's memory.
    char *out = bytes_.data();
    const auto put32 = [&](std::int32_t value) {
        const auto bits = std::uint32_t(value);
        for (int i = 0; i < 4; ++i)
            out[at++] = char(bits >> (8 * i) & 0xFF);
    };
    for (const Marker &m : markers) {
        out[at++] = char(ClassIndex(m.markerClass));
        put32(m.CentreX());
        put32(m.CentreY());
        if (onPlanes) {
            put32(m.plane.z);
            put32(m.plane.t);
        }
    }
}

void JournalRecords::Open(RecordType type)
{
    // Whatever record opens next ends a run of moves, so an insertion between two moves of one
    // marker keeps both.
    lastMove_ = kNoMove;
    open_ = bytes_.size();
    // Holds the place of the length, which is unknown until Close.
    Put(0, kLengthBytes);
    Put(std::uint8_t(type), 1);
}

void JournalRecords::Close()
{
    // For a removal, 7 bytes lie behind open_ by now: 5 of head and 2 of index, so the length is
    // 2.
    const std::uint64_t length = bytes_.size() - open_ - kHeadBytes;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        bytes_[open_ + i] = char(length >> (8 * i) & 0xFF);
    // The checksum covers the length too, so it can be taken only once the length is filled in.
    Put(Checksum(reinterpret_cast<const std::uint8_t *>(bytes_.data()) + open_, bytes_.size() - open_), 4);
}

void JournalRecords::Header(const PictureIdentity &picture)
{
    bytes_ += kJournalMagic;
    Open(RecordType::Header);
    Put(kJournalVersion, 2);
    Put(picture.size, 8);
    Put(std::uint64_t(picture.modified), 8);
    // The path needs no length of its own: it comes last, and the reader takes the rest of the
    // payload.
    bytes_ += picture.path;
    Close();
}

void JournalRecords::Start(std::int32_t pointSize, std::span<const Marker> markers)
{
    // One marker off the first plane makes all of them carry planes: 100 markers then take 1700
    // bytes instead of 900.
    const bool onPlanes = OffTheFirstPlane(markers);
    Open(onPlanes ? RecordType::StartOnPlanes : RecordType::Start);
    Put(std::uint32_t(pointSize), 4);
    PutPlaces(markers, onPlanes);
    Close();
}

void JournalRecords::Insertion(std::size_t index, const MarkerPlace &place)
{
    const bool onPlanes = !place.plane.Flat();
    Open(onPlanes ? RecordType::InsertionOnPlane : RecordType::Insertion);
    Put(index, 2);
    PutPlace(place, onPlanes);
    Close();
}

void JournalRecords::Removal(std::size_t index)
{
    Open(RecordType::Removal);
    Put(index, 2);
    Close();
}

void JournalRecords::Move(std::size_t index, std::int32_t x, std::int32_t y)
{
    // While lastMove_ is set, that move is the last record, so cutting the bytes back to its start
    // removes it alone. Dragging marker 5 to (10, 10) and then (12, 11) leaves one record of 19
    // bytes, with the second place.
    if (lastMove_ != kNoMove && lastMoveIndex_ == index)
        bytes_.resize(lastMove_);
    const std::size_t start = bytes_.size();
    Open(RecordType::Move);
    Put(index, 2);
    Put(std::uint32_t(x), 4);
    Put(std::uint32_t(y), 4);
    Close();
    // Set after Open, which resets it.
    lastMove_ = start;
    lastMoveIndex_ = index;
}

void JournalRecords::Relabel(std::size_t index, MarkerClass markerClass)
{
    Open(RecordType::Relabel);
    Put(index, 2);
    Put(std::uint64_t(ClassIndex(markerClass)), 1);
    Close();
}

// Replay cuts the store down to `from` markers and appends these, so an empty `markers` just
// removes the tail.
void JournalRecords::Replacement(std::size_t from, std::span<const Marker> markers)
{
    const bool onPlanes = OffTheFirstPlane(markers);
    Open(onPlanes ? RecordType::ReplacementOnPlanes : RecordType::Replacement);
    Put(from, 2);
    PutPlaces(markers, onPlanes);
    Close();
}

void JournalRecords::PointSize(std::int32_t size)
{
    Open(RecordType::PointSize);
    Put(std::uint32_t(size), 4);
    Close();
}

void JournalRecords::Rejection(const RejectedPlace &rejected, bool stands)
{
    Open(RecordType::Rejection);
    PutPlace({rejected.place.markerClass, rejected.place.x, rejected.place.y}, false);
    // The exact bits are kept because replay finds a rejection taken back by comparing it for
    // equality, diameter included.
    Put(std::bit_cast<std::uint32_t>(rejected.diameter), 4);
    Put(stands ? 1 : 0, 1);
    Close();
}

void JournalRecords::Decided(const SecondCountDecision &decided, bool stands)
{
    const Decision &decision = decided.decision;
    // A missing class is written as a number just past the real ones, which the reader turns back
    // into none.
    const auto classIndex = [](const std::optional<MarkerClass> &c) {
        return c ? std::uint64_t(ClassIndex(*c)) : std::uint64_t(kNoDecisionClass);
    };
    Open(RecordType::Decision);
    Put(std::uint32_t(decision.x), 4);
    Put(std::uint32_t(decision.y), 4);
    Put(classIndex(decision.thisClass), 1);
    Put(classIndex(decision.otherClass), 1);
    Put(decision.side == DecidedSide::Other ? 1 : 0, 1);
    Put(stands ? 1 : 0, 1);
    // Written also when the decision is taken back: replay looks for an equal decision, path
    // included, from the newest back.
    bytes_ += decided.countPath;
    Close();
}

void JournalRecords::Clear()
{
    // Without this, a later move of the same marker would cut back to a position in bytes that are
    // gone.
    lastMove_ = kNoMove;
    bytes_.clear();
}

RecordsEnd ForEachRecord(std::span<const std::uint8_t> records,
                         const std::function<bool(RecordType, std::span<const std::uint8_t>)> &onRecord)
{
    std::size_t at = 0;
    while (at < records.size()) {
        const std::span<const std::uint8_t> rest = records.subspan(at);
        // A power cut can leave the last blocks of a file zeroed.
        if (rest.size() < kHeadBytes || std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; }))
            return RecordsEnd::Torn;
        const std::size_t length = LittleEndian32(rest.data());
        // Checked before the length is used, so an absurd length counts as damage and not as a
        // record cut short.
        if (length > kLargestPayload)
            return RecordsEnd::Damaged;
        const std::size_t size = kHeadBytes + length + kChecksumBytes;
        if (size > rest.size())
            return RecordsEnd::Torn;
        // A bad checksum is put down to an interrupted write only when the record ends exactly
        // with the bytes; with more behind it, it is damage.
        const bool last = size == rest.size();
        if (Checksum(rest.data(), size - kChecksumBytes) != LittleEndian32(rest.data() + size - kChecksumBytes))
            return last ? RecordsEnd::Torn : RecordsEnd::Damaged;
        // The type byte is cast unchecked, so the callback has to refuse values it does not know.
        if (!onRecord(RecordType(rest[kLengthBytes]), rest.subspan(kHeadBytes, length)))
            return RecordsEnd::Damaged;
        at += size;
    }
    // Also the result for no bytes at all; ReplayJournal raises its own error when no start was
    // read.
    return RecordsEnd::Complete;
}

} // namespace tallyra
