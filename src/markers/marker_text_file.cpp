#include "markers/marker_text_file.h"

#include "base/error.h"
#include "base/safe_file_writer.h"
#include "base/system_error_text.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr int kCtrlZ = 0x1A;
constexpr int kLongestNumber = 32;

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

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(const std::string &digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + std::uint64_t(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // Hexadecimal is read as 32-bit two's complement: $FFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(const std::string &text)
{
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseNumber(const std::string &text)
{
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        return ParseHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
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
        const int next = reader.Peek();
        if (next == ByteReader::kEnd || next <= 0x20)
            break;
        text.push_back(char(reader.Get()));
    }
    const auto value = ParseNumber(text);
    if (!value)
        throw Error("Invalid numeric input");
    return *value;
}

MarkerLineHandler AddingTo(MarkerStore &store)
{
    return [&store](MarkerClass c, std::int32_t x, std::int32_t y) { store.AddMarker(c, x, y); };
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string MarkerFileText(const std::string &imagePath, const MarkerStore &store)
{
    std::string text;
    text.reserve(128 + std::size_t(store.MarkerCount()) * 24);
    auto line = [&text](const std::string &content) {
        text += content;
        text += "\r\n";
    };
    line("; " + imagePath);
    line("; Total markers: " + std::to_string(store.MarkerCount()));
    for (MarkerClass c : kMarkerClasses)
        line(std::string("; ") + ClassLetter(c) + " markers: " + std::to_string(store.ClassCount(c)));
    line("; Color   X   Y");
    for (const Marker &m : store.Markers())
        line(std::string(1, ClassLetter(m.markerClass)) + ' ' + std::to_string(m.CentreX()) + ' '
             + std::to_string(m.CentreY()));
    return text;
}

void ExportMarkers(const std::string &path, const std::string &imagePath, const MarkerStore &store)
{
    const std::string text = MarkerFileText(imagePath, store);
    try {
        SafeFileWriter file(path);
        file.Write(text.data(), text.size());
        file.Commit();
    } catch (const std::system_error &e) {
        throw Error(SystemErrorText(e.code().value(), path));
    }
}

void ForEachMarkerLine(ByteReader &reader, const MarkerLineHandler &onMarker)
{
    while (!AtEnd(reader)) {
        const auto markerClass = ClassFromLetter(reader.Get());
        if (!markerClass) {
            SkipLine(reader);
            continue;
        }
        const std::int32_t x = ReadNumber(reader);
        const std::int32_t y = ReadNumber(reader);
        SkipLine(reader);
        onMarker(*markerClass, x, y);
    }
}

void ForEachMarkerInFile(const std::string &path, const MarkerLineHandler &onMarker)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(SystemErrorText(errno, path));
    FileDescriptor file(fd);
    ByteReader reader([&](std::uint8_t *buffer, std::size_t capacity) {
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer, capacity);
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                throw Error(SystemErrorText(errno, path));
        }
    });
    ForEachMarkerLine(reader, onMarker);
}

void ReadMarkers(ByteReader &reader, MarkerStore &store)
{
    ForEachMarkerLine(reader, AddingTo(store));
}

void ImportMarkers(const std::string &path, MarkerStore &store)
{
    ForEachMarkerInFile(path, AddingTo(store));
}

} // namespace tallyra
