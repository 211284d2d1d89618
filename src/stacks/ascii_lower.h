#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace tallyra {

// `text` with its ASCII letters in lower case; other bytes, those of UTF-8
// names among them, as they are.
inline std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace tallyra
