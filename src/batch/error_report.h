#pragma once

#include <string>

namespace tallyra::batch {

// Writes "tallyra-batch: MESSAGE." on standard error, the full stop added as
// the program's error box adds it.
void ReportError(const std::string &message);

// Writes "tallyra-batch: warning: MESSAGE." on standard error, for what a
// command went on with but the user should know.
void ReportWarning(const std::string &message);

} // namespace tallyra::batch
