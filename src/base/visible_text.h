#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// A file's text as a message quotes it: a NUL shown as \0 and every other
// control byte as \xNN, so that the message is neither cut short at a NUL
// nor broken by a line end or a terminal's escape sequence.
std::string VisibleText(std::string_view text);

} // namespace tallyra
