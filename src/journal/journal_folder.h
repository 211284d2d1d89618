#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tallyra {

// Where the journals lie: $XDG_STATE_HOME/tallyra, or
// ~/.local/state/tallyra when that variable is unset, empty or not an
// absolute path. Raises Error when no home folder is known either.
std::filesystem::path JournalFolder();

// The journal of the picture whose key path (PictureKeyPath) is given, in
// `folder`: named by a hash of that path, so that a picture moved or
// renamed finds none.
std::filesystem::path JournalFileOf(const std::filesystem::path &folder, const std::string &pictureKeyPath);

// Every journal in `folder`, in no particular order; none when the folder
// does not exist. Raises Error when it exists but cannot be read.
std::vector<std::filesystem::path> JournalFiles(const std::filesystem::path &folder);

// Makes `folder` and the missing folders above it, each readable only by
// the user. Raises std::system_error.
void MakePrivateFolder(const std::filesystem::path &folder);

} // namespace tallyra
