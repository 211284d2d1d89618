#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// Text made safe as XML element content: "&", "<", ">", quotes and CR as
// references (a parser would turn a bare CR into LF), the control
// characters that XML 1.0 cannot hold left out.
std::string XmlEscaped(std::string_view text);

} // namespace tallyra
