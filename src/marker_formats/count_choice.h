#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// A file that keeps the counts of several pictures (a DotDotGoose project)
// gives one of them: the one named
// `wanted`, by its name or by its file name without folders, or else the
// only one. Empty when the file holds none. Raises Error "the file holds
// no picture named 'x' (it holds a, b)" or "the file holds the markers of
// several pictures (a, b); choose one with --image".
std::optional<std::string> ChosenCount(const std::vector<std::string> &names, const std::optional<std::string> &wanted);

} // namespace tallyra
