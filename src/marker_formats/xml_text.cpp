#include "marker_formats/xml_text.h"

namespace tallyra {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool Continues(std::string_view text, std::size_t at)
{
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a character that XML
// can hold starting at text[at], of two bytes or more; 0 when there is
// none (a stray byte, an overlong form, a surrogate, U+FFFE or U+FFFF).
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    auto second = [&](unsigned char low, unsigned char high) {
        if (at + 1 >= text.size())
            return false;
        const auto byte = static_cast<unsigned char>(text[at + 1]);
        return byte >= low && byte <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return Continues(text, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool formed = lead == 0xE0 ? second(0xA0, 0xBF) : lead == 0xED ? second(0x80, 0x9F) : second(0x80, 0xBF);
        if (!formed || !Continues(text, at + 2))
            return 0;
        const bool notACharacter = text.substr(at, 2) == "\xEF\xBF" && static_cast<unsigned char>(text[at + 2]) >= 0xBE;
        return notACharacter ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool formed = lead == 0xF0 ? second(0x90, 0xBF) : lead == 0xF4 ? second(0x80, 0x8F) : second(0x80, 0xBF);
        return formed && Continues(text, at + 2) && Continues(text, at + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

std::string XmlEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '\r':
            escaped += "&#13;";
            break;
        case '\t':
        case '\n':
            escaped += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < ' ')
                break;
            if (static_cast<unsigned char>(c) < 0x80) {
                escaped += c;
                break;
            }
            if (const std::size_t length = CharacterLength(text, i)) {
                escaped += text.substr(i, length);
                i += length - 1;
            } else {
                escaped += kReplacement;
            }
        }
    }
    return escaped;
}

} // namespace tallyra
