#pragma once

#include "base/safe_file_writer.h"

#include <cstddef>
#include <string>

namespace tallyra {

// The file a picture is saved to. An earlier file of the same name is
// replaced only by Commit, so a failed save leaves it as it was.
class PictureFile {
public:
    // Raises "Cannot create file <path>".
    explicit PictureFile(const std::string &path);

    // Both raise "Stream write error".
    void Write(const void *data, std::size_t size);
    void Commit();

private:
    SafeFileWriter file_;
};

} // namespace tallyra
