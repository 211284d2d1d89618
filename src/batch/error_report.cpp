#include "batch/error_report.h"

#include "base/error.h"

#include <iostream>

namespace tallyra::batch {

void ReportError(const std::string &message) { std::cerr << kProgram << ": " << WithFullStop(message) << '\n'; }

void ReportWarning(const std::string &message)
{
    std::cerr << kProgram << ": warning: " << WithFullStop(message) << '\n';
}

} // namespace tallyra::batch
