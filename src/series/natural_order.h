#pragma once

#include <string_view>

namespace tallyra {

// Orders file names as people read them: runs of digits compare as numbers
// (img2 before img10) and letters compare without regard to case. Names
// that differ only in case or in leading zeros fall back to plain byte order,
// so the order is total and the same on every run.
bool NaturalLess(std::string_view a, std::string_view b);

} // namespace tallyra
