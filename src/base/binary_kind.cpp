#include "base/binary_kind.h"

#include "base/text_decoding.h"

#include <array>
#include <utility>

namespace tallyra {

namespace {

using namespace std::string_view_literals;

// The first bytes of the kinds, at the start of the file.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kSignatures{{
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {kPngSignature, "a PNG picture"},
    {kTiffSignatures[0], "a TIFF picture"},
    {kTiffSignatures[1], "a TIFF picture"},
    {kTiffSignatures[2], "a TIFF picture"},
    {kTiffSignatures[3], "a TIFF picture"},
    {"GIF87a", "a GIF picture"},
    {"GIF89a", "a GIF picture"},
    {"%PDF-", "a PDF document"},
    {"PK\x03\x04", "a ZIP archive or Office document"},
    {"PK\x05\x06", "a ZIP archive or Office document"},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an OLE file or old Office document"},
    {"\x1F\x8B", "gzip-compressed data"},
    {"ZISRAWFILE", "a Zeiss CZI picture"},
    {"\xDA\xCE\xBE\x0A", "a Nikon ND2 picture"},
}};

// "BM", the file size, then four reserved bytes that are zero.
bool IsBmp(std::string_view start)
{
    constexpr std::size_t kReserved = 6;
    return start.starts_with("BM") && start.size() >= kReserved + 4 && start.substr(kReserved, 4) == "\0\0\0\0"sv;
}

// "RIFF", the size, then "WEBP".
bool IsWebp(std::string_view start)
{
    constexpr std::size_t kForm = 8;
    return start.starts_with("RIFF") && start.size() >= kForm + 4 && start.substr(kForm, 4) == "WEBP";
}

} // namespace

std::optional<std::string_view> KnownBinaryKind(std::string_view start)
{
    for (const auto &[signature, kind] : kSignatures) {
        if (start.starts_with(signature))
            return kind;
    }
    if (IsBmp(start))
        return "a BMP picture";
    if (IsWebp(start))
        return "a WebP picture";
    return std::nullopt;
}

std::optional<std::string_view> BinaryKind(std::string_view start)
{
    if (const auto kind = KnownBinaryKind(start))
        return kind;
    const ByteOrderMark mark = ByteOrderMarkOf(start);
    if (mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian)
        return std::nullopt;
    if (start.substr(0, kBinaryKindBytes).find('\0') != std::string_view::npos)
        return "binary data";
    return std::nullopt;
}

} // namespace tallyra
