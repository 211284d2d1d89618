#include "base/file_extension.h"

namespace tallyra {

std::string UpperExtension(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    for (char &c : extension) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return extension;
}

} // namespace tallyra
