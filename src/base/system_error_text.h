#pragma once

#include <string>

namespace tallyra {

// The message the user reads for a failed system call on `path` with
// `errorNumber`: "File not found", "Invalid filename", "Too many open files",
// "File access denied" or "I/O error N".
std::string SystemErrorText(int errorNumber, const std::string &path);

} // namespace tallyra
