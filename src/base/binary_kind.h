#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tallyra {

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
