#pragma once

#include "markers/class_names.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tallyra {

// The names of a classes file (ClassNames::ParseLines), its bytes decoded
// as the marker readers decode theirs: UTF-8, after a byte-order mark too,
// or UTF-16 after its mark. Raises Error with the system's message or the
// line at fault; the caller names the file.
ClassNames ReadClassNamesFile(const std::string &path);

// The classes file in `folder`, when there is one (even one that cannot
// be read, so that its error is told).
std::optional<std::filesystem::path> ClassNamesFileIn(const std::filesystem::path &folder);

// The names of the classes file in `folder`; none when the folder holds
// none. Raises as ReadClassNamesFile when one is there.
ClassNames ClassNamesInFolder(const std::filesystem::path &folder);

} // namespace tallyra
