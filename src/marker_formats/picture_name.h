#pragma once

#include <string>

namespace tallyra {

// The file name of a picture path without its folders, "/" and "\"
// (Windows paths in marker files) both ending a folder.
std::string PictureFileName(const std::string &path);

} // namespace tallyra
