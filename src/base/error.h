#pragma once

#include <stdexcept>
#include <string>

namespace tallyra {

// Every failure the user can meet is raised as an Error whose text is the
// message the error box shows.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message) : std::runtime_error(message) {}
};

// The message of memory that runs out, whether an allocation fails or a file
// claims more than could ever be allocated.
inline constexpr char kOutOfSystemResources[] = "Out of system resources";

// Adds the full stop that the error box puts after a message, unless the
// text is empty or already ends in "." or a character of lower code.
std::string WithFullStop(const std::string &message);

} // namespace tallyra
