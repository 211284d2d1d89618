#pragma once

#include <string>

namespace tallyra::batch {

// Writes "tallyra-batch: MESSAGE." on standard error, the full stop added as
// the program's error box adds it.
void ReportError(const std::string &message);

} // namespace tallyra::batch
