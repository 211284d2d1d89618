#pragma once

#include <string_view>

namespace tallyra::batch {

// An option a command takes.
struct Option {
    std::string_view name;      // "--output"
    std::string_view shortName; // "-o", or empty
    bool takesValue;
};

} // namespace tallyra::batch
