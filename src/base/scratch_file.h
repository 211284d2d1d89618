#pragma once

#include <string>

namespace tallyra {

// Opens a file without a name for bytes on their way elsewhere: beside
// `path` where a file can be made there, else in the system's folder for
// temporary files. Gives the descriptor; the file goes when it is closed.
// Raises std::system_error where no file can be made in either place.
int OpenScratchFile(const std::string &path);

} // namespace tallyra
