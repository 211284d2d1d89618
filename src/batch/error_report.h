#pragma once

#include <string>
#include <string_view>

namespace tallyra::batch {

// The name the program's messages and usage lines begin with.
inline constexpr std::string_view kProgram = "tallyra-batch";

// Writes "tallyra-batch: MESSAGE." on standard error, the full stop added as
// the program's error box adds it.
void ReportError(const std::string &message);

// Writes "tallyra-batch: warning: MESSAGE." on standard error, for what a
// command went on with but the user should know.
void ReportWarning(const std::string &message);

} // namespace tallyra::batch
