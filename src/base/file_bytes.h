#pragma once

#include <string>

namespace tallyra {

// The whole content of a file. Raises Error with the system's message, as
// the marker text import words it (SystemErrorText).
std::string FileBytes(const std::string &path);

} // namespace tallyra
