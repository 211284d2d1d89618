#include "base/system_error_text.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tallyra {

std::string SystemErrorText(int errorNumber, const std::string &path)
{
    switch (errorNumber) {
    case ENOENT: {
        // The system says "no such entry" for a missing file and for a
        // missing folder alike; the user is told which.
        std::error_code ignored;
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ignored))
            return "Invalid filename";
        return "File not found";
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

} // namespace tallyra
