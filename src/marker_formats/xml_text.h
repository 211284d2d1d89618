#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// Text made safe as the content of an XML element in UTF-8: "&", "<", ">",
// quotes and CR as references (a parser would turn a bare CR into LF), the
// control characters that XML 1.0 cannot hold left out, and each byte that
// is no part of a well-formed UTF-8 character an XML file may hold, such
// as a picture name in another encoding, replaced by U+FFFD, as a parser
// would refuse the file otherwise.
std::string XmlEscaped(std::string_view text);

} // namespace tallyra
