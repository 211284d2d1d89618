#pragma once

#include <string>

namespace tallyra {

// The part of the file name from its last "." on, upper-cased (ASCII letters
// only); empty when the name has no dot. A dot in a folder name does not count.
std::string UpperExtension(const std::string &path);

} // namespace tallyra
