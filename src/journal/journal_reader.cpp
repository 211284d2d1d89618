#include "journal/journal_reader.h"

#include "base/error.h"
#include "base/input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace tallyra {

namespace {

// The fields of one payload, read in order; reading past its end leaves
// zeros and marks the payload as malformed.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> payload) : payload_(payload) {}

    std::uint64_t Unsigned(std::size_t bytes)
    {
        if (bytes > payload_.size() - at_) {
            malformed_ = true;
            at_ = payload_.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value |= std::uint64_t(payload_[at_ + i]) << (8 * i);
        at_ += bytes;
        return value;
    }
    std::size_t Index() { return std::size_t(Unsigned(2)); }
    std::int32_t Signed32() { return std::int32_t(std::uint32_t(Unsigned(4))); }
    MarkerClass Class()
    {
        const std::uint64_t index = Unsigned(1);
        if (index >= kMarkerClasses.size()) {
            malformed_ = true;
            return MarkerClass::R;
        }
        return kMarkerClasses[index];
    }
    // A decision's class: none, or one of a place.
    std::optional<MarkerClass> DecisionClass()
    {
        const std::uint64_t index = Unsigned(1);
        if (index == kNoDecisionClass)
            return std::nullopt;
        if (index >= kMarkerClasses.size()) {
            malformed_ = true;
            return std::nullopt;
        }
        return kMarkerClasses[index];
    }
    // A place, with its plane where the record keeps planes; a plane
    // before the first is none that a store makes.
    MarkerPlace Place(bool onPlanes)
    {
        const MarkerClass markerClass = Class();
        const std::int32_t x = Signed32();
        const std::int32_t y = Signed32();
        MarkerPlane plane;
        if (onPlanes) {
            plane.z = Signed32();
            plane.t = Signed32();
            malformed_ = malformed_ || plane.z < 0 || plane.t < 0;
        }
        return {markerClass, x, y, plane};
    }
    // The places that fill the rest of the payload.
    std::optional<std::vector<MarkerPlace>> Places(bool onPlanes)
    {
        const std::size_t bytes = onPlanes ? kPlaceOnPlaneBytes : kPlaceBytes;
        if ((payload_.size() - at_) % bytes != 0)
            return std::nullopt;
        std::vector<MarkerPlace> places;
        places.reserve((payload_.size() - at_) / bytes);
        while (at_ < payload_.size())
            places.push_back(Place(onPlanes));
        return places;
    }
    std::string Rest()
    {
        std::string rest(reinterpret_cast<const char *>(payload_.data()) + at_, payload_.size() - at_);
        at_ = payload_.size();
        return rest;
    }
    // Every field read and none missing.
    bool Whole() const { return !malformed_ && at_ == payload_.size(); }

private:
    std::span<const std::uint8_t> payload_;
    std::size_t at_ = 0;
    bool malformed_ = false;
};

// Whether a record of the type keeps its places' planes.
bool OnPlanes(RecordType type)
{
    return type == RecordType::StartOnPlanes || type == RecordType::InsertionOnPlane
           || type == RecordType::ReplacementOnPlanes;
}

// Larger than the side of any picture the program opens.
constexpr float kLargestDiameter = float(1 << 20);

// Applies one change as the store did; false for a change that the store
// could not have made.
bool Apply(RecordType type, Fields &fields, JournalContent &content)
{
    std::vector<MarkerPlace> &markers = content.markers;
    const auto at = [&](std::size_t index) { return markers.begin() + std::ptrdiff_t(index); };
    switch (type) {
    case RecordType::Insertion:
    case RecordType::InsertionOnPlane: {
        const std::size_t index = fields.Index();
        const MarkerPlace place = fields.Place(OnPlanes(type));
        if (!fields.Whole() || index > markers.size() || markers.size() >= MarkerStore::kCapacity)
            return false;
        markers.insert(at(index), place);
        return true;
    }
    case RecordType::Removal: {
        const std::size_t index = fields.Index();
        if (!fields.Whole() || index >= markers.size())
            return false;
        markers.erase(at(index));
        return true;
    }
    case RecordType::Move: {
        const std::size_t index = fields.Index();
        const std::int32_t x = fields.Signed32();
        const std::int32_t y = fields.Signed32();
        if (!fields.Whole() || index >= markers.size())
            return false;
        markers[index].x = x;
        markers[index].y = y;
        return true;
    }
    case RecordType::Relabel: {
        const std::size_t index = fields.Index();
        const MarkerClass markerClass = fields.Class();
        if (!fields.Whole() || index >= markers.size())
            return false;
        markers[index].markerClass = markerClass;
        return true;
    }
    case RecordType::Replacement:
    case RecordType::ReplacementOnPlanes: {
        const std::size_t from = fields.Index();
        auto places = fields.Places(OnPlanes(type));
        if (!places || !fields.Whole() || from > markers.size() || places->size() > MarkerStore::kCapacity - from)
            return false;
        markers.resize(from);
        markers.insert(markers.end(), places->begin(), places->end());
        return true;
    }
    case RecordType::PointSize:
        content.pointSize = fields.Signed32();
        return fields.Whole();
    case RecordType::Rejection: {
        const MarkerPlace place = fields.Place(false);
        const RejectedPlace rejected{{place.markerClass, place.x, place.y},
                                     std::bit_cast<float>(std::uint32_t(fields.Unsigned(4)))};
        const std::uint64_t stands = fields.Unsigned(1);
        // A diameter no picture holds, or none at all, is damage.
        if (!fields.Whole() || stands > 1 || !(rejected.diameter > 0) || rejected.diameter > kLargestDiameter)
            return false;
        auto &all = content.rejected;
        if (stands == 1) {
            all.push_back(rejected);
            return true;
        }
        // Only a rejection made can be taken back.
        const auto it = std::find(all.begin(), all.end(), rejected);
        if (it == all.end())
            return false;
        all.erase(it);
        return true;
    }
    case RecordType::Decision: {
        SecondCountDecision decided;
        Decision &decision = decided.decision;
        decision.x = fields.Signed32();
        decision.y = fields.Signed32();
        decision.thisClass = fields.DecisionClass();
        decision.otherClass = fields.DecisionClass();
        const std::uint64_t side = fields.Unsigned(1);
        decision.side = side == 1 ? DecidedSide::Other : DecidedSide::This;
        const std::uint64_t stands = fields.Unsigned(1);
        decided.countPath = fields.Rest();
        // Every disagreement has a marker in one count at least, and every
        // second count a file.
        if (!fields.Whole() || side > 1 || stands > 1 || (!decision.thisClass && !decision.otherClass)
            || decided.countPath.empty())
            return false;
        auto &all = content.decided;
        if (stands == 1) {
            all.push_back(std::move(decided));
            return true;
        }
        // What undo takes back is the last decision in force; only one made
        // can be.
        const auto it = std::find(all.rbegin(), all.rend(), decided);
        if (it == all.rend())
            return false;
        all.erase(std::next(it).base());
        return true;
    }
    case RecordType::Header:
    case RecordType::Start:
    case RecordType::StartOnPlanes:
        break;
    }
    return false;
}

// The version of the journal read, or 0 for a header that does not read.
std::uint16_t ReadHeader(Fields &fields, JournalContent &content)
{
    const auto version = std::uint16_t(fields.Unsigned(2));
    if (version > kJournalVersion)
        throw Error("a journal of a newer version (" + std::to_string(version) + ") of Tallyra");
    content.picture.size = fields.Unsigned(8);
    content.picture.modified = std::int64_t(fields.Unsigned(8));
    content.picture.path = fields.Rest();
    return fields.Whole() ? version : 0;
}

bool ReadStart(RecordType type, Fields &fields, JournalContent &content)
{
    if (type != RecordType::Start && type != RecordType::StartOnPlanes)
        return false;
    content.pointSize = fields.Signed32();
    auto places = fields.Places(OnPlanes(type));
    if (!places || !fields.Whole() || places->size() > MarkerStore::kCapacity)
        return false;
    content.markers = std::move(*places);
    return true;
}

} // namespace

JournalContent ReplayJournal(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kJournalMagic.size()
        || std::memcmp(bytes.data(), kJournalMagic.data(), kJournalMagic.size()) != 0)
        throw Error("not a journal");
    JournalContent content;
    std::size_t records = 0;
    std::uint16_t version = 0;
    bool started = false;
    content.end = ForEachRecord(bytes.subspan(kJournalMagic.size()), [&](RecordType type, auto payload) {
        Fields fields(payload);
        const std::size_t index = records++;
        if (index == 0) {
            version = type == RecordType::Header ? ReadHeader(fields, content) : 0;
            return version > 0;
        }
        // A record that the journal's version did not know is damage.
        if (version < FirstVersionOf(type))
            return false;
        if (index == 1) {
            started = ReadStart(type, fields, content);
            return started;
        }
        if (!Apply(type, fields, content))
            return false;
        ++content.changes;
        return true;
    });
    // Without its header and start a journal holds no count, not even an
    // empty one. Its start is written whole before the file takes its name,
    // so only damage leaves it so.
    if (!started)
        throw Error("the journal's start is damaged");
    return content;
}

JournalContent ReadJournal(const std::filesystem::path &file)
{
    InputFile input(file.string());
    std::vector<std::uint8_t> bytes(input.size());
    input.Read(bytes.data(), bytes.size());
    JournalContent content = ReplayJournal(bytes);
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0)
        content.written =
            std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return content;
}

std::string DamageNote(const JournalContent &content)
{
    if (content.end != RecordsEnd::Damaged)
        return {};
    return "the journal is damaged after " + std::to_string(content.changes)
           + " changes: the count is as they left it, and what came after them is lost";
}

void RestoreJournal(const JournalContent &content, MarkerStore &store)
{
    store.Batch([&] {
        store.ResizeAll(content.pointSize);
        store.ReplaceMarkers(content.markers);
    });
}

void RemoveJournal(const std::filesystem::path &file)
{
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        throw Error("Cannot remove " + file.string() + ": " + std::generic_category().message(errno));
}

} // namespace tallyra
