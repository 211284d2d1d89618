#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tallyra {

// The first bytes of a TIFF file: little- and big-endian TIFF, then the same
// of BigTIFF.
inline constexpr std::array<std::string_view, 4> kTiffSignatures{
    std::string_view("II*\0", 4), std::string_view("MM\0*", 4), std::string_view("II+\0", 4),
    std::string_view("MM\0+", 4)};
// The first bytes of a PNG file.
inline constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// How much of a file's start BinaryKind looks at.
inline constexpr std::size_t kBinaryKindBytes = 8000;

// What a file that a user may give by mistake for a text file is, told
// from its first bytes: "a PNG picture", "a JPEG picture", "a PDF
// document" and the like. Empty for any other file.
std::optional<std::string_view> KnownBinaryKind(std::string_view start);

// The same, or "binary data" for any other file with a NUL byte among its
// first kBinaryKindBytes. Text in UTF-16, where every character of the
// Latin alphabet has a NUL byte, is known by its byte-order mark. Empty
// for text.
std::optional<std::string_view> BinaryKind(std::string_view start);

} // namespace tallyra
