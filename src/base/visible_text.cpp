/*
 * Builds the quoted text byte by byte; bytes from 0x80 up pass unchanged, so UTF-8 characters stay
 * whole.
 */
#include "base/visible_text.h"

namespace tallyra {

namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

} // namespace

std::string VisibleText(std::string_view text)
{
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would otherwise compare below the space and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            visible += "\\0";
        } else if (byte < ' ' || byte == kDelete) {
            visible += "\\x";
            visible += kHexDigits[byte >> 4];
            visible += kHexDigits[byte & 0xF];
        } else {
            visible += c;
        }
    }
    return visible;
}

} // namespace tallyra
