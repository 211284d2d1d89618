#pragma once

#include <string_view>

namespace tallyra::batch {

inline constexpr std::string_view kProgram = "tallyra-batch";

} // namespace tallyra::batch
