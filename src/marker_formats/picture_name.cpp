#include "marker_formats/picture_name.h"

namespace tallyra {

std::string PictureFileName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tallyra
