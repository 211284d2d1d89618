#include "markers/marker_text_file.h"

#include "base/binary_kind.h"
#include "base/error.h"
#include "base/safe_file_writer.h"
#include "base/system_error_text.h"
#include "base/text_decoding.h"
#include "base/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr int kCtrlZ = 0x1A;
constexpr int kLongestNumber = 32;
constexpr std::size_t kBlockBytes = 64 * 1024;

// A marker file's bytes as the reader takes them, a block at a time: a
// picture or a file of another known kind refused before any marker is
// read, a byte-order mark dropped, UTF-16 turned to UTF-8. Other bytes are
// read as they are, NULs as blanks among them.
class MarkerFileSource {
public:
    MarkerFileSource(int fd, const std::string &path) : fd_(fd), path_(path)
    {
        std::string start(kBinaryKindBytes, '\0');
        start.resize(ReadUpTo(start.data(), start.size()));
        if (const auto kind = KnownBinaryKind(start))
            throw Error(std::filesystem::path(path).filename().string() + " is " + std::string(*kind)
                        + ", not a marker file");
        const ByteOrderMark mark = ByteOrderMarkOf(start);
        start.erase(0, ByteOrderMarkSize(mark));
        if (mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian) {
            decoder_.emplace(mark == ByteOrderMark::Utf16BigEndian);
            decoder_->Decode(start, pending_);
        } else {
            pending_ = std::move(start);
        }
    }

    std::size_t Fill(std::uint8_t *buffer, std::size_t capacity)
    {
        while (next_ == pending_.size() && !ended_)
            Refill();
        const std::size_t count = std::min(capacity, pending_.size() - next_);
        std::memcpy(buffer, pending_.data() + next_, count);
        next_ += count;
        return count;
    }

private:
    // Reads until `capacity` bytes or the end of the file.
    std::size_t ReadUpTo(char *buffer, std::size_t capacity)
    {
        std::size_t done = 0;
        while (done < capacity) {
            const ssize_t got = ::read(fd_, buffer + done, capacity - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Error(SystemErrorText(errno, path_));
            if (got == 0)
                break;
            done += std::size_t(got);
        }
        return done;
    }

    void Refill()
    {
        raw_.resize(kBlockBytes);
        raw_.resize(ReadUpTo(raw_.data(), raw_.size()));
        ended_ = raw_.empty();
        pending_.clear();
        next_ = 0;
        if (!decoder_)
            pending_.swap(raw_);
        else if (ended_)
            decoder_->Finish(pending_);
        else
            decoder_->Decode(raw_, pending_);
    }

    int fd_;
    const std::string &path_;
    std::optional<Utf16Decoder> decoder_;
    std::string raw_;
    std::string pending_; // the bytes for the reader, from next_ on
    std::size_t next_ = 0;
    bool ended_ = false;
};

bool AtEnd(ByteReader &reader)
{
    const int next = reader.Peek();
    return next == ByteReader::kEnd || next == kCtrlZ;
}

// Reads up to and including the next LF; the end of the file also ends a line.
void SkipLine(ByteReader &reader)
{
    while (!AtEnd(reader)) {
        if (reader.Get() == '\n')
            return;
    }
}

// Reads the first line, if it is a header line, as SkipLine would and
// returns its image path. A marker line is left for the caller.
std::string ReadImagePath(ByteReader &reader)
{
    if (reader.Peek() != ';')
        return {};
    std::string line;
    while (!AtEnd(reader)) {
        const int byte = reader.Get();
        if (byte == '\n') {
            if (line.ends_with('\r'))
                line.pop_back();
            break;
        }
        line.push_back(char(byte));
    }
    constexpr std::string_view kHeaderStart = "; ";
    return line.starts_with(kHeaderStart) ? line.substr(kHeaderStart.size()) : std::string();
}

// The digits go to std::from_chars, which takes neither a "+" nor a prefix
// and reads "-" only for signed types: the sign and prefix rules stay here.
template <typename Unsigned>
std::optional<Unsigned> ParseDigits(std::string_view digits, int base)
{
    Unsigned value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    const auto value = ParseDigits<std::uint32_t>(digits, 16);
    if (!value)
        return std::nullopt;
    // Hexadecimal is read as 32-bit two's complement: $FFFFFFFF is -1.
    return static_cast<std::int32_t>(*value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const auto magnitude = ParseDigits<std::uint32_t>(text, 10);
    const std::int64_t largest = negative ? -std::int64_t(INT32_MIN) : INT32_MAX;
    if (!magnitude || *magnitude > largest)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -std::int64_t(*magnitude) : std::int64_t(*magnitude));
}

std::optional<std::int32_t> ParseNumber(std::string_view text)
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return ParseHex(text.substr(1));
    if (text.starts_with("0x") || text.starts_with("0X"))
        return ParseHex(text.substr(2));
    return ParseDecimal(text);
}

// Skips blanks (any byte up to 0x20, across lines), then reads a run of at
// most 32 other bytes. A number missing at the end of the file reads as 0.
std::int32_t ReadNumber(ByteReader &reader)
{
    while (!AtEnd(reader) && reader.Peek() <= 0x20)
        reader.Get();
    if (AtEnd(reader))
        return 0;
    std::string text;
    while (text.size() < kLongestNumber) {
        // ByteReader::kEnd lies below every byte, so the end stops it too.
        if (reader.Peek() <= 0x20)
            break;
        text.push_back(char(reader.Get()));
    }
    const auto value = ParseNumber(text);
    if (!value)
        throw Error("Invalid numeric input");
    return *value;
}

// A plane column: spaces and tabs, then a whole number from 1 that ends at
// a blank or the line's end. Only what the column holds is read; nothing
// when the line holds none, leaving the rest for SkipLine.
std::optional<std::int32_t> ReadPlaneColumn(ByteReader &reader)
{
    if (reader.Peek() != ' ' && reader.Peek() != '\t')
        return std::nullopt;
    while (reader.Peek() == ' ' || reader.Peek() == '\t')
        reader.Get();
    std::string digits;
    while (digits.size() < kLongestNumber && reader.Peek() >= '0' && reader.Peek() <= '9')
        digits.push_back(char(reader.Get()));
    if (digits.empty() || reader.Peek() > 0x20)
        return std::nullopt;
    const auto value = ParseDigits<std::uint32_t>(digits, 10);
    if (!value || *value < 1 || *value > std::uint32_t(INT32_MAX))
        return std::nullopt;
    return std::int32_t(*value - 1);
}

MarkerPlane ReadPlane(ByteReader &reader)
{
    MarkerPlane plane{};
    if (const auto z = ReadPlaneColumn(reader)) {
        plane.z = *z;
        if (const auto t = ReadPlaneColumn(reader))
            plane.t = *t;
    }
    return plane;
}

// Adds the markers that `read` hands its handler as one batch; returns
// whether the store holds exactly those markers.
template <typename Read>
bool AddAll(MarkerStore &store, Read read)
{
    bool exact = store.MarkerCount() == 0;
    store.Batch([&] {
        read([&](const MarkerLine &m) {
            const bool added = store.AddMarker(m.markerClass, m.x, m.y, m.plane);
            exact = exact && added
                    && PlaceOf(store.At(store.MarkerCount() - 1u)) == MarkerPlace{m.markerClass, m.x, m.y, m.plane};
        });
    });
    return exact;
}

// The header with its counts, then "letter x y" and the plane columns for
// each of `count` markers that `markerAt` gives.
template <typename MarkerAt>
std::string FileText(const std::string &imagePath, std::size_t count, PlaneColumns columns, MarkerAt markerAt)
{
    std::array<std::size_t, 4> classCounts{};
    for (std::size_t i = 0; i < count; ++i)
        ++classCounts[std::size_t(ClassIndex(markerAt(i).markerClass))];
    std::string text;
    text.reserve(128 + count * 24);
    auto line = [&text](const std::string &content) {
        text += content;
        text += "\r\n";
    };
    line("; " + imagePath);
    line("; Total markers: " + std::to_string(count));
    for (MarkerClass c : kMarkerClasses)
        line(std::string("; ") + ClassLetter(c)
             + " markers: " + std::to_string(classCounts[std::size_t(ClassIndex(c))]));
    const bool z = columns != PlaneColumns::None;
    const bool t = columns == PlaneColumns::ZAndT;
    line(std::string("; Color   X   Y") + (z ? "   Z" : "") + (t ? "   T" : ""));
    for (std::size_t i = 0; i < count; ++i) {
        const MarkerLine m = markerAt(i);
        std::string marker =
            std::string(1, ClassLetter(m.markerClass)) + ' ' + std::to_string(m.x) + ' ' + std::to_string(m.y);
        if (z)
            marker += ' ' + std::to_string(std::int64_t(m.plane.z) + 1);
        if (t)
            marker += ' ' + std::to_string(std::int64_t(m.plane.t) + 1);
        line(marker);
    }
    return text;
}

} // namespace

PlaneColumns ColumnsOfPlane(const MarkerPlane &plane)
{
    if (plane.t > 0)
        return PlaneColumns::ZAndT;
    return plane.z > 0 ? PlaneColumns::Z : PlaneColumns::None;
}

PlaneColumns PlaneColumnsFor(const MarkerPlane &planes) { return ColumnsOfPlane({planes.z - 1, planes.t - 1}); }

std::string MarkerFileText(const std::string &imagePath, const MarkerStore &store)
{
    // A marker restored on a plane the picture lacks keeps it.
    const PlaneColumns columns = std::max(PlaneColumnsFor(store.Planes()), PlaneColumnsOf(store.Markers()));
    return FileText(imagePath, store.MarkerCount(), columns, [&store](std::size_t i) {
        const Marker &m = store.At(i);
        return MarkerLine{m.markerClass, m.CentreX(), m.CentreY(), m.plane};
    });
}

std::string MarkerFileText(const std::string &imagePath, const std::vector<MarkerLine> &markers, PlaneColumns least)
{
    return FileText(imagePath, markers.size(), std::max(least, PlaneColumnsOf(markers)),
                    [&markers](std::size_t i) { return markers[i]; });
}

void ExportMarkers(const std::string &path, const std::string &imagePath, const MarkerStore &store)
{
    WriteWholeFile(path, MarkerFileText(imagePath, store));
}

void ForEachMarkerLine(ByteReader &reader, const MarkerLineHandler &onMarker, const ImagePathHandler &onImagePath)
{
    if (onImagePath)
        onImagePath(ReadImagePath(reader));
    while (!AtEnd(reader)) {
        const auto markerClass = ClassFromLetter(reader.Get());
        if (!markerClass) {
            SkipLine(reader);
            continue;
        }
        const std::int32_t x = ReadNumber(reader);
        const std::int32_t y = ReadNumber(reader);
        const MarkerPlane plane = ReadPlane(reader);
        SkipLine(reader);
        onMarker({*markerClass, x, y, plane});
    }
}

void ForEachMarkerInFile(const std::string &path, const MarkerLineHandler &onMarker,
                         const ImagePathHandler &onImagePath)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(SystemErrorText(errno, path));
    const UniqueFd file(fd);
    MarkerFileSource source(file.get(), path);
    ByteReader reader([&source](std::uint8_t *buffer, std::size_t capacity) { return source.Fill(buffer, capacity); });
    ForEachMarkerLine(reader, onMarker, onImagePath);
}

std::vector<MarkerLine> ReadMarkerLines(const std::string &path)
{
    std::vector<MarkerLine> lines;
    ForEachMarkerInFile(path, [&lines](const MarkerLine &m) { lines.push_back(m); });
    return lines;
}

bool ReadMarkers(ByteReader &reader, MarkerStore &store)
{
    return AddAll(store, [&](const MarkerLineHandler &onMarker) { ForEachMarkerLine(reader, onMarker); });
}

bool ImportMarkers(const std::string &path, MarkerStore &store)
{
    return AddAll(store, [&](const MarkerLineHandler &onMarker) { ForEachMarkerInFile(path, onMarker); });
}

} // namespace tallyra
