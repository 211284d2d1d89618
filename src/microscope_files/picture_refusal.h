#pragma once

#include "base/error.h"

#include <string>

namespace tallyra {

// A file that was read but holds no picture this program shows. The message
// names the file, says what it holds and what is missing:
// "<path>: a 2-sample 32-bit signed TIFF: not a picture this program shows".
class PictureRefusal : public NamedFileError {
public:
    PictureRefusal(const std::string &path, const std::string &what, const std::string &missing)
        : NamedFileError(path + ": " + what + ": " + missing)
    {}
};

} // namespace tallyra
