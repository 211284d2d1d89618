#pragma once

#include <stdexcept>
#include <string>

namespace tallyra::batch {

// A command line that cannot be run as given; ends the program with status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace tallyra::batch
