#include "marker_formats/xml_text.h"

namespace tallyra {

std::string XmlEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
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
            if (static_cast<unsigned char>(c) >= ' ')
                escaped += c;
        }
    }
    return escaped;
}

} // namespace tallyra
